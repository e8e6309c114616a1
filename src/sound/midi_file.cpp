/*
 * Walks a MIDI file in memory once, front to back, without changing it. CheckMidiFile reads the
 * header, then steps from chunk to chunk by their stated lengths and gives each track chunk to
 * CheckTrack with a cursor that ends where the chunk ends, so a bad length inside a track cannot
 * reach into the next one. The first broken rule ends the check with a reason; until then both add
 * their counts to the same TMidiFileInfo.
 */
#include "sound/midi_file.h"

#include <algorithm>

namespace lumov {
namespace {

// A cursor over one region of the file that never reads past its end.
class TReader {
 public:
  TReader(std::string_view bytes, size_t pos, size_t end) : bytes_(bytes), pos_(pos), end_(end) {}

  // Relies on pos_ never passing end_, since the unsigned difference would wrap to a huge number;
  // Byte and Skip keep that rule.
  size_t Left() const { return end_ - pos_; }
  size_t Pos() const { return pos_; }
  bool Byte(uint8_t& b) {
    if (pos_ >= end_) return false;
    b = static_cast<uint8_t>(bytes_[pos_++]);
    return true;
  }
  bool Peek(uint8_t& b) const {
    if (pos_ >= end_) return false;
    b = static_cast<uint8_t>(bytes_[pos_]);
    return true;
  }
  bool BigEndian(int size, uint32_t& v) {
    v = 0;
    for (int i = 0; i < size; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v = v << 8 | b;
    }
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool VarLength(uint32_t& v) {
    // The bytes 81 48 give 1, then 1 * 128 + 72 = 200. A fourth byte that still has its top bit
    // set fails, so the result fits in 28 bits.
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      v = v << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(size_t n) {
    // Comparing with what is left, instead of adding n to pos_ first, keeps a huge length from
    // overflowing; a refused skip leaves the cursor where it was.
    if (n > Left()) return false;
    pos_ += n;
    return true;
  }
  std::string_view Text(size_t n) const { return bytes_.substr(pos_, std::min(n, Left())); }

 private:
  std::string_view bytes_;
  size_t pos_;
  size_t end_;
};

bool Fail(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return false;
}

std::nullopt_t Reject(std::string* why, const char* reason) {
  Fail(why, reason);
  return std::nullopt;
}

// Data bytes that follow a channel message's status byte.
int DataBytes(uint8_t status) {
  // The low four bits are the channel and do not matter here: C5 becomes C0 (program change, one
  // data byte), 93 becomes 90 (note on, two).
  uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

bool CheckTrack(TReader track, TMidiFileInfo& info, std::string* why) {
  uint8_t running = 0;
  int64_t ticks = 0;
  for (;;) {
    if (track.Left() == 0) return Fail(why, "a track has no end-of-track event");
    uint32_t delta;
    if (!track.VarLength(delta)) return Fail(why, "a track ends inside an event");
    ticks += delta;
    uint8_t status;
    // Only peeked at, because under running status this byte is already the event's first data
    // byte and must stay unread for the loop below.
    if (!track.Peek(status)) return Fail(why, "a track ends inside an event");
    if (status == 0xFF) {
      uint8_t type;
      uint32_t length;
      track.Skip(1);
      if (!track.Byte(type) || !track.VarLength(length) || !track.Skip(length)) {
        return Fail(why, "a meta event runs past its track");
      }
      if (type == 0x51 && length != 3) return Fail(why, "a tempo event is not three bytes long");
      ++info.events;
      // Meta and system-exclusive events end running status, so the next channel message has to
      // bring its own status byte.
      running = 0;
      if (type == 0x2F) break;  // end of track; anything after it is ignored
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      track.Skip(1);
      if (!track.VarLength(length) || !track.Skip(length)) {
        return Fail(why, "a system-exclusive event runs past its track");
      }
      ++info.events;
      running = 0;
      continue;
    }
    if (status > 0xF0) return Fail(why, "a track holds a system message");
    if (status >= 0x80) {
      track.Skip(1);
      // Remembered for later events: after 90 3C 40, a delta followed by 3E 40 is another note on
      // with two data bytes.
      running = status;
    } else if (running == 0) {
      return Fail(why, "a data byte without a status");
    }
    for (int i = DataBytes(running); i > 0; --i) {
      uint8_t data;
      if (!track.Byte(data)) return Fail(why, "a track ends inside an event");
      if (data >= 0x80) return Fail(why, "a channel message is cut short");
    }
    ++info.events;
  }
  // Tracks count as starting together, so the longest one sets the length, not the sum.
  info.lengthTicks = std::max(info.lengthTicks, ticks);
  return true;
}

bool IsChunkName(std::string_view id) {
  return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == ' ';
         });
}

}  // namespace

std::optional<TMidiFileInfo> CheckMidiFile(std::string_view bytes, std::string* why) {
  if (bytes.size() > kMaxMidiFileSize) return Reject(why, "the file is too large");
  TReader file(bytes, 0, bytes.size());
  uint32_t headerLength, format, tracks, division;
  if (file.Text(4) != "MThd" || !file.Skip(4) || !file.BigEndian(4, headerLength) ||
      headerLength < 6 || headerLength > file.Left()) {
    return Reject(why, "no MIDI header");
  }
  // These reads and the skip need no check: the header length is at least 6 and no more than what
  // is left.
  file.BigEndian(2, format);
  file.BigEndian(2, tracks);
  file.BigEndian(2, division);
  file.Skip(headerLength - 6);
  if (format > 2) return Reject(why, "unknown MIDI file format");
  if (tracks == 0) return Reject(why, "the file has no tracks");
  // With the top bit set the division counts SMPTE frames, not ticks per quarter note.
  if (division == 0 || (division & 0x8000) != 0) {
    return Reject(why, "the time division is not in ticks per quarter note");
  }

  TMidiFileInfo info;
  info.format = static_cast<int>(format);
  info.division = static_cast<int>(division);
  // Only MTrk chunks raise the count. Each pass consumes at least eight bytes, so a file with too
  // few tracks runs out and fails instead of looping.
  while (info.tracks < static_cast<int>(tracks)) {
    std::string_view id = file.Text(4);
    uint32_t length;
    if (!file.Skip(4) || !file.BigEndian(4, length) || length > file.Left()) {
      return Reject(why, "a track chunk is missing or runs past the end of the file");
    }
    if (!IsChunkName(id)) return Reject(why, "a chunk without a name");
    if (id == "MTrk") {
      // The track gets a cursor of its own; this one stays at the chunk's start until the skip
      // below, even when the track ended early.
      if (!CheckTrack(TReader(bytes, file.Pos(), file.Pos() + length), info, why)) {
        return std::nullopt;
      }
      ++info.tracks;
    }
    file.Skip(length);  // other chunks are skipped
  }
  return info;
}

}  // namespace lumov
