// The undoable edits of the page editor: each record can apply its edit and
// revert it, as often as undo and redo ask.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumov {

class TDesignSession;
class TResource;
struct TfObject;

class TDesignRecord {
 public:
  virtual ~TDesignRecord() = default;
  virtual void Apply(TDesignSession& session) = 0;
  virtual void Revert(TDesignSession& session) = 0;
};

// Characters moved: each step a name, where it was and where it goes.
struct TMoveStep {
  std::string name;
  int32_t fromX, fromY, toX, toY;
};
std::unique_ptr<TDesignRecord> MoveRecord(std::vector<TMoveStep> steps);

// Characters taken off the page (adds false) or put on it (adds true; they
// are on it when the record is made): the generator with its place in the
// list, the object with its place among the characters. While off the page
// the record keeps the generator, and the object stays alive in
// $_designKept.
struct TPlacedItem {
  std::string name;
  int index = 0;
  int charIndex = -1;
  TfObject* object = nullptr;
  std::unique_ptr<TResource> generator;  // held while off the page
};
// Where the character of that name is now.
TPlacedItem DescribePlaced(const std::string& name);
std::unique_ptr<TDesignRecord> PlaceRecord(std::vector<TPlacedItem> items, bool adds);

// A field of a character and its inst_ attribute (empty: none), from one
// value (in source form) to another.
std::unique_ptr<TDesignRecord> FieldRecord(std::string name, std::string field,
                                           std::string fromSource, std::string toSource,
                                           std::string fromAttr, std::string toAttr);
// A character's name: its generator's and its global's.
std::unique_ptr<TDesignRecord> RenameRecord(std::string from, std::string to);
// A declared global's initial value.
std::unique_ptr<TDesignRecord> GlobalRecord(std::string name, std::string from, std::string to);

}  // namespace lumov
