// The kernel context: everything one running kernel owns — the run state,
// the heap's free lists, the class catalogue, the resource tree's folders,
// the draw list, the pattern list, the key state, the sound manager, the
// debugger, the windows' state — held as parts of one TKernel object.
//
// A part is an object of any layer's own type; the type names its slot with a
// member `static constexpr TKernelSlot kKernelSlot`. The kernel makes a part
// the first time it is asked for it and destroys its parts in the reverse of
// the order they were made, so a part made while another one is being made
// (because it needs it) outlives it. Code reaches the kernel through
// CurrentKernel(), or a part of it through KernelPart<T>(); ending the kernel
// (EndKernel) destroys every part, and the next use starts each one fresh.
// One kernel runs in a process at a time: while a part lives, its address is
// kept where KernelPart finds it with one load (the interpreter, the heap and
// the strings reach their parts millions of times a second).
//
// The slots are listed here, by name only, so that this one list shows what
// a kernel holds; the types stay in their own layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumov {

enum class TKernelSlot : uint8_t {
  // runtime/vm
  kRunState,     // the current and root process, the debugger allowance
  kCounters,     // live objects, strings, stacks ... (the statistics line)
  kHeap,         // the script heap's bump pointer and free lists
  kPoolIndex,    // the marks of the object pool blocks
  kHostObjects,  // the host objects' handle table
  kClasses,      // the class table (ids)
  kStrings,      // the string class and the string bodies kept for reuse
  kProcesses,    // the core classes, the scratch cell, processes kept for reuse
  kCatalogue,    // the message texts
  kMarkWork,     // the collector's mark work list
  kCollection,   // a collection under way, destructors already run
  // runtime/lib
  kRandom,    // the random generator of rnd
  kKeyInput,  // the keys' hold counters getkey reads
  // platform/fs
  kHostDirCache,  // host folders' listings
  kHostFolders,   // host folders known to exist
  // resources
  kResourceTree,     // the root of the resource tree
  kResourceBaseDir,  // the folder resource files are read from
  kFilesBeingRead,   // resource files being read (links)
  kHomeDirectory,
  kClassAliases,     // short class names
  kMarkupDocuments,  // markup documents scripts opened
  kPageFolder,       // the page's folder (file natives' sandbox)
  kProjectFolder,    // the project's folder (game media)
  kKernelFiles,      // the files the kernel library is made of
  // frontend
  kSnippetCache,      // compiled snippets
  kLastCompileError,  // the last compile error's text and place
  kSwappedCode,       // code replaced by a live edit that frames may still run
  // graphics
  kDrawList,      // the sprites of the frame being drawn
  kFrameDrawing,  // whether this run draws, the frame's surface
  kPatternList,   // the patterns cut from pictures
  kPatternCache,  // pictures already cut
  kPatternHome,   // the missing picture's folder, the kernel's patterns
  kDrawingState,  // the drawing natives' font, colours and flags
  kJoysticks,     // calibration, latches and the last reading
  // sound
  kSoundManager,  // music and effects playing
  kSoundFiles,    // how sound files are read, and their folder
  kSequencer,     // the sequencer the host made, its timer
  kSoundCalibration,
  // pages
  kPageState,         // the running page
  kConstructionHome,  // the folder pages are built below
  kProject,           // the project manager
  kProjectSwitches,   // the project's switch parameters
  kRanking,
  // host
  kKernelRoot,      // the tree boot read
  kHostState,       // booting, stopped, design mode, closing ...
  kKernelSettings,  // frame period, exit request
  kDebugger,
  kSourceDebugger,    // breakpoints, steps and the stop of the source debugger
  kSourceView,        // the debugger window's source tab: file, cursor, watches
  kCharacterProfile,  // instructions counted by method and by character
  kKernelWindow,
  kTimeAnalyzer,
  kDialogs,      // the script dialogs' texts and answers
  kUiItemRects,  // where the windows' items were drawn
  kCount
};

namespace kernel_detail {
// The living part of type T, or nullptr.
template <class T>
inline T* part = nullptr;
}  // namespace kernel_detail

class TKernel;
TKernel& CurrentKernel();

class TKernel {
 public:
  ~TKernel() { End(); }
  TKernel(const TKernel&) = delete;
  TKernel& operator=(const TKernel&) = delete;

  // The part of type T, made when this is the first use since the kernel
  // started (or was ended). A living part is found by KernelPart without
  // coming here, so a slot already taken holds a part of another type: two
  // types name the same slot, which ends the program with a message.
  template <class T>
  T& Part() {
    TSlot& slot = slots_[static_cast<size_t>(T::kKernelSlot)];
    if (slot.object != nullptr) [[unlikely]]
      SlotTakenTwice(T::kKernelSlot);
    return Make<T>(slot);
  }
  // Destroys every part, newest first; the kernel can be used again at once
  // and starts each part fresh.
  void End();
  // How many times this kernel was ended: parts compare it to tell a fresh
  // kernel from the one they knew.
  uint32_t Generation() const { return generation_; }

 private:
  // Only the process's kernel is made (CurrentKernel).
  TKernel() = default;
  friend TKernel& CurrentKernel();
  [[noreturn]] static void SlotTakenTwice(TKernelSlot slot);

  struct TSlot {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };

  template <class T>
  T& Make(TSlot& slot) {
    T* object = new T();
    slot.object = object;
    slot.destroy = [](void* p) {
      delete static_cast<T*>(p);
      kernel_detail::part<T> = nullptr;
    };
    kernel_detail::part<T> = object;
    order_.push_back(static_cast<uint8_t>(T::kKernelSlot));
    return *object;
  }

  std::array<TSlot, static_cast<size_t>(TKernelSlot::kCount)> slots_{};
  std::vector<uint8_t> order_;  // slots in the order their parts were made
  uint32_t generation_ = 0;
};

template <class T>
[[gnu::always_inline]] inline T& KernelPart() {
  T* part = kernel_detail::part<T>;
  if (part != nullptr) [[likely]]
    return *part;
  return CurrentKernel().Part<T>();
}

// A part that is one plain value (a folder, a list of names).
template <class T, TKernelSlot Slot>
struct TKernelValue {
  static constexpr TKernelSlot kKernelSlot = Slot;
  T value{};
};
template <class T, TKernelSlot Slot>
inline T& KernelValue() {
  return KernelPart<TKernelValue<T, Slot>>().value;
}

// Ends the current kernel: every part is destroyed, and the next use starts a
// fresh kernel in the same process.
inline void EndKernel() {
  CurrentKernel().End();
}

}  // namespace lumov
