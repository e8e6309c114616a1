// The kernel's own non-ASCII texts are written in UTF-8 in the source and used
// as CP932 kernel text: KernelText converts once per literal and keeps it.
#pragma once

#include <string>

namespace lumov {

// utf8 must be a string literal (its address identifies the cached text).
const std::string& KernelText(const char* utf8);

// The platform's texts for arithmetic faults.
namespace fault_text {
inline const std::string& DivideByZero() {
  return KernelText("ゼロによる除算");
}
inline const std::string& IntegerOverflow() {
  return KernelText("整数のオーバーフロー");
}
inline const std::string& FloatDivideByZero() {
  return KernelText("0 による浮動小数点数除算");
}
inline const std::string& InvalidFloatOperation() {
  return KernelText("不正な浮動小数点数演算命令");
}
inline const std::string& FloatOverflow() {
  return KernelText("浮動小数点数のオーバーフロー");
}
}  // namespace fault_text

}  // namespace lumov
