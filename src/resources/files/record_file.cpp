/*
 * Lets scripts read and write bytes and 32-bit integers in record files. An init native asks the
 * script object for its file name, opens that file in the page's folder, checks its header and
 * stores a stream as the receiver's native handle. The read, write and close natives fetch the
 * stream from there, so init must have succeeded first, and closing deletes the stream.
 */
#include "resources/files/record_file.h"

#include <cstdint>
#include <string>

#include "resources/files/buffered_stream.h"
#include "resources/files/file_sandbox.h"
#include "resources/tree/resource.h"
#include "runtime/vm/catalogue.h"
#include "runtime/vm/console_port.h"
#include "runtime/vm/object.h"
#include "runtime/vm/runtime_error.h"
#include "runtime/vm/string_object.h"

namespace lumov {
namespace {

class TRecordReader : public TBufferedInputStream {
 public:
  using TBufferedInputStream::TBufferedInputStream;
  const char* TypeName() const override { return "TResourceReader"; }
};

class TRecordWriter : public TBufferedOutputStream {
 public:
  using TBufferedOutputStream::TBufferedOutputStream;
  const char* TypeName() const override { return "TResourceWriter"; }
};

// Gives nullptr when there is no tree yet or the name is not found, so callers must check before
// using the cell.
TValue* GlobalCell(std::string_view name) {
  TResource* root = RootResource();
  TResource* global = root ? root->Lookup(name) : nullptr;
  return global ? global->ValueRef() : nullptr;
}

// The text of objectGlobal.getURL(), evaluated as a value-of snippet. The
// answer cell is cleared first, so a failed evaluation never hands on the
// name of an earlier file.
std::string ScriptFileName(std::string_view objectGlobal) {
  TValue* answer = GlobalCell("$_tmp_valueOf");
  if (!answer) return {};
  SetNull(*answer);
  // The snippet leaves its result in the global cell, for example
  // "$_tmp_valueOf=$_tmp_rrdr.getURL();". An answer that is not a string counts as an empty name.
  EvaluateSnippet("extends Object; $_tmp_valueOf=" + std::string(objectGlobal) + ".getURL();");
  TfObject* o = ObjectOf(*answer);
  return o && IsStringObject(o) ? std::string(StringObjectText(o)) : std::string();
}

[[noreturn]] void RaiseOpenError(const std::string& path) {
  RaiseRuntimeError(CatalogueText("Cannot open file ") + "\"" + path + "\"");
}

// The extension of the last component, "." included ("" without one).
std::string_view Extension(std::string_view path) {
  size_t slash = path.find_last_of("\\/");
  size_t dot = path.rfind('.');
  // In "data.map\save" the dot is at 4 and the separator at 8, so the dot belongs to a folder and
  // there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return path.substr(dot);
}

std::string ReadHeader(THostFile& file) {
  std::string header(kAccessibleFileHeader.size(), '\0');
  size_t got = 0;
  // One Read may give fewer bytes than asked for, so reading goes on until the header is full, the
  // file ends or an error comes.
  while (got < header.size()) {
    int64_t n = file.Read(header.data() + got, header.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // A short file gives a short header, without zero bytes padding it.
  header.resize(got);
  return header;
}

std::unique_ptr<THostFile> OpenRecordFile(const std::string& path, TConfinedOpen mode) {
  std::unique_ptr<THostFile> file = OpenInPageFolder(path, mode);
  if (!file) RaiseOpenError(path);
  return file;
}

void InitReader(TValue* receiver, int32_t, int32_t) {
  std::string path = ScriptFileName("$_tmp_rrdr");
  std::unique_ptr<THostFile> file = OpenRecordFile(path, TConfinedOpen::kRead);
  if (!IsAccessibleHeader(ReadHeader(*file))) {
    ConsolePrint(CatalogueText("warning: not a lumov accessible"));
    // A ".map" file (lower case only) may lack the header. Its first 96 bytes are then data, so
    // the file is rewound to hand them to the script; if that fails, the file is refused.
    if (Extension(path) != ".map" || !file->Rewind()) {
      ConsolePrint(CatalogueText("not a valid file. read aborted"));
      return;
    }
  }
  // Reached only for an accepted file. With a header the script's first read starts at byte 96,
  // otherwise at byte 0.
  SetNative(*receiver, (new TRecordReader(std::move(file)))->Handle());
}

void ReadByte(TValue* receiver, int32_t count, int32_t) {
  auto* reader = StreamArg<TRecordReader>(receiver, count);
  if (!reader) return;
  AnswerByte(receiver, reader->ReadByte());
}

void ReadInt(TValue* receiver, int32_t count, int32_t) {
  auto* reader = StreamArg<TRecordReader>(receiver, count);
  if (!reader) return;
  uint8_t b[4];
  // Fewer than four bytes left answers null, which a script can tell from a stored 0.
  if (reader->Read(b, 4) < 4) {
    SetNull(*receiver);
    return;
  }
  // The lowest byte comes first: 2C 01 00 00 is 44 + 256 = 300. The top byte is widened to
  // unsigned before the shift because 128 or more would not fit in an int.
  uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
  SetInt(*receiver, static_cast<int32_t>(v));
}

void CloseReader(TValue* receiver, int32_t count, int32_t) {
  if (auto* reader = StreamArg<TRecordReader>(receiver, count)) delete reader;
}

void InitWriter(TValue* receiver, int32_t, int32_t) {
  std::string path = ScriptFileName("$_tmp_rwrt");
  {
    // The existing file decides whether it may be written; it is read only.
    std::unique_ptr<THostFile> existing = OpenRecordFile(path, TConfinedOpen::kRead);
    if (!IsAccessibleHeader(ReadHeader(*existing))) {
      ConsolePrint(CatalogueText("warning: not a lumov accessible"));
      if (Extension(path) != ".map") {
        ConsolePrint(CatalogueText("not a valid file. not wrote"));
        return;
      }
    }
  }
  // The new contents go beside the file and replace it when the writer is
  // closed, so a crash or a full disk never leaves half a record file.
  std::unique_ptr<THostFile> file = OpenRecordFile(path, TConfinedOpen::kReplace);
  // Written straight to the file before the buffered writer takes it over, so the header precedes
  // all script data. A ".map" file that had no header gains one here.
  if (!file->Write(kAccessibleFileHeader.data(), kAccessibleFileHeader.size())) {
    RaiseOpenError(path);
  }
  SetNative(*receiver, (new TRecordWriter(std::move(file), path))->Handle());
}

void WriteByte(TValue* receiver, int32_t count, int32_t) {
  // The value to write is argument 2, which must not be fetched when the call did not pass it.
  if (count < 2) return;
  auto* writer = StreamArg<TRecordWriter>(receiver, count);
  if (!writer) return;
  // Only the low eight bits are kept: 300 is written, and answered, as 44.
  uint8_t byte = static_cast<uint8_t>(ValueToInt(*NativeArg(receiver, 2)));
  writer->WriteByte(byte);
  SetInt(*receiver, byte);
}

void WriteInt(TValue* receiver, int32_t count, int32_t) {
  if (count < 2) return;
  auto* writer = StreamArg<TRecordWriter>(receiver, count);
  if (!writer) return;
  int32_t v = ValueToInt(*NativeArg(receiver, 2));
  uint32_t u = static_cast<uint32_t>(v);
  // Lowest byte first, the order ReadInt expects: 300 becomes 2C 01 00 00.
  uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                  static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
  writer->WriteBytes(b, 4);
  SetInt(*receiver, v);
}

void CloseWriter(TValue* receiver, int32_t count, int32_t) {
  if (auto* writer = StreamArg<TRecordWriter>(receiver, count)) {
    // Close comes before the delete because its result, answered as 1 or 0, tells the script
    // whether the file was saved.
    const bool saved = writer->Close();
    delete writer;
    SetInt(*receiver, saved ? 1 : 0);
  }
}

}  // namespace

// Only these 21 characters count; the number and the two lines after them may differ.
bool IsAccessibleHeader(std::string_view firstBytes) {
  return firstBytes.starts_with("LUMOV_ACCESSIBLE_FILE");
}

const TNativeGroup& ResourceStreamNatives() {
  static const TNativeGroup group = {
      {"ResourceReader", "_n_init", InitReader},   {"ResourceReader", "_n_read", ReadByte},
      {"ResourceReader", "_n_readInt", ReadInt},   {"ResourceReader", "_n_close", CloseReader},
      {"ResourceWriter", "_n_init", InitWriter},   {"ResourceWriter", "_n_write", WriteByte},
      {"ResourceWriter", "_n_writeInt", WriteInt}, {"ResourceWriter", "_n_close", CloseWriter},
  };
  return group;
}

}  // namespace lumov
