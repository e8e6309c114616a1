// The classes of the running page that have a source file: the project's
// class list and the page's own classes (what hot reload watches and Help ›
// Find searches).
#pragma once

#include <vector>

namespace lumov {

class TRTTI;

std::vector<TRTTI*> PageClasses();

}  // namespace lumov
