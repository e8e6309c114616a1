/*
 * Gives scripts file access through native functions that take their arguments from the receiver's
 * slots and write the answer back into the receiver. An opener creates a stream object and answers
 * its handle; the other stream natives find the object again from that handle in argument 1, and
 * the close natives delete it. A call with too few arguments, or with a handle that names no live
 * stream of the right type, returns without touching the receiver.
 */
#include "resources/files/file_natives.h"

#include <string>

#include "resources/files/buffered_stream.h"
#include "resources/files/file_sandbox.h"
#include "runtime/vm/string_object.h"
#include "runtime/vm/value.h"

namespace lumov {
namespace {

// The opener's name: argument 2 (after self) as text, "untitled" when empty.
std::string OpenerName(TValue* receiver) {
  // Both openers check that count is at least 2 before they come here, since this slot is read
  // without a test.
  std::string name = ValueToText(*NativeArg(receiver, 2));
  return name.empty() ? std::string("untitled") : name;
}

void OpenReader(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  std::unique_ptr<THostFile> file = OpenSandboxed(OpenerName(receiver), TConfinedOpen::kRead);
  if (!file) {
    SetInt(*receiver, 0);
    return;
  }
  // From here on the stream is reachable through its handle alone, and it lives until CloseReader
  // deletes it.
  SetNative(*receiver, (new TFileReader(std::move(file)))->Handle());
}

void CloseReader(TValue* receiver, int32_t count, int32_t) {
  if (auto* reader = StreamArg<TFileReader>(receiver, count)) delete reader;
}

void ReaderEof(TValue* receiver, int32_t count, int32_t) {
  if (auto* reader = StreamArg<TFileReader>(receiver, count))
    SetInt(*receiver, reader->Eof() ? 1 : 0);
}

void ReadByte(TValue* receiver, int32_t count, int32_t) {
  auto* reader = StreamArg<TFileReader>(receiver, count);
  if (!reader) return;
  AnswerByte(receiver, reader->ReadByte());
}

void ReadLine(TValue* receiver, int32_t count, int32_t) {
  auto* reader = StreamArg<TFileReader>(receiver, count);
  if (!reader) return;
  // Tested before the first read so that end of file answers null, while an empty line answers an
  // empty string.
  if (reader->Eof()) {
    SetNull(*receiver);
    return;
  }
  std::string line;
  for (int byte = reader->ReadByte(); byte >= 0 && byte != '\n'; byte = reader->ReadByte()) {
    // Carriage returns are dropped wherever they stand, so "a\rb\r\n" gives "ab". A last line
    // without a newline ends at -1 and is still answered.
    if (byte != '\r') line.push_back(static_cast<char>(byte));
  }
  SetObject(*receiver, NewString(line));
}

void OpenWriter(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  std::unique_ptr<THostFile> file = OpenSandboxed(OpenerName(receiver), TConfinedOpen::kReplace);
  if (!file) {
    SetInt(*receiver, 0);
    return;
  }
  SetNative(
      *receiver,
      (new TFileWriter(std::move(file), SandboxPath(OpenerName(receiver)).value_or("")))->Handle());
}

void CloseWriter(TValue* receiver, int32_t count, int32_t) {
  if (auto* writer = StreamArg<TFileWriter>(receiver, count)) {
    // Closed explicitly before the delete, because the destructor would also write the rest but
    // could not tell the script whether it was saved.
    const bool saved = writer->Close();
    delete writer;
    SetInt(*receiver, saved ? 1 : 0);
  }
}

void WriteByte(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  if (auto* writer = StreamArg<TFileWriter>(receiver, count)) {
    // The low 8 bits are kept: 256 is written as 0 and -1 as 255. A failed write shows up later,
    // in the answer of CloseWriter.
    writer->WriteByte(static_cast<uint8_t>(ValueToInt(*NativeArg(receiver, 2))));
  }
}

void WriteText(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  if (auto* writer = StreamArg<TFileWriter>(receiver, count)) {
    std::string text = ValueToText(*NativeArg(receiver, 2));
    writer->WriteBytes(text.data(), text.size());
  }
}

void FileExistsNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, SandboxedFileExists(ValueToText(*NativeArg(receiver, 1))) ? 1 : 0);
}

void MoveFileNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  bool moved =
      MoveSandboxed(ValueToText(*NativeArg(receiver, 1)), ValueToText(*NativeArg(receiver, 2)));
  SetInt(*receiver, moved ? 1 : 0);
}

void DeleteFileNative(TValue* receiver, int32_t count, int32_t) {
  if (count < 1) return;
  SetInt(*receiver, DeleteSandboxed(ValueToText(*NativeArg(receiver, 1))) ? 1 : 0);
}

}  // namespace

const TNativeGroup& FileNatives() {
  static const TNativeGroup group = {
      {"FileReader", "_n_FileReader", OpenReader}, {"FileReader", "_n_close", CloseReader},
      {"FileReader", "_n_eof", ReaderEof},         {"FileReader", "_n_read", ReadByte},
      {"FileReader", "_n_readLn", ReadLine},       {"FileWriter", "_n_FileWriter", OpenWriter},
      {"FileWriter", "_n_close", CloseWriter},     {"FileWriter", "_n_write", WriteByte},
      {"FileWriter", "_n_writeLn", WriteText},
  };
  return group;
}

const TNativeGroup& FileObjectNatives() {
  static const TNativeGroup group = {
      {"classes.lang.Object", "fileExists", FileExistsNative},
      {"classes.lang.Object", "moveFile", MoveFileNative},
      {"classes.lang.Object", "deleteFile", DeleteFileNative},
  };
  return group;
}

}  // namespace lumov
