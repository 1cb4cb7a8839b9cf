// The table of the open log files, shared by the player and the coach.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

class CZorvClassPointers;

// A table of at most four open log files, each found by its slot index or by the
// path it was opened with. The player and the coach build it from the same
// source; it reaches nothing through the registry.
//
// Files are opened at start-up and closed at exit, after the threads that write
// them have been joined; the writers only look their file up. The table itself
// is guarded by a short lock, so a lookup never sees a slot half filled.
class CZorvLogger {
 public:
  static constexpr int FILES = 4;

  explicit CZorvLogger(CZorvClassPointers* pClassPointers);
  // Closes whatever is still open.
  virtual ~CZorvLogger();

  CZorvLogger(const CZorvLogger&) = delete;
  CZorvLogger& operator=(const CZorvLogger&) = delete;

  // Clears every slot, without closing anything.
  void InitFileInfoArray();

  // Opens path with an fopen mode ("w", "wb", "a", "r", "w+", ...) in the first
  // free slot and returns the slot, or -1: "Index out of limits." when all four
  // are taken, "Error open file " and the path when it cannot be opened (the slot
  // stays free). A symbolic link in the last component of the path is not
  // followed: such a path cannot be opened.
  int OpenFile(const char* path, const char* mode);
  // The file of a slot; null for an index outside 0..3 or a free slot.
  FILE* GetFileHandler(int index);
  FILE* GetFileHandler(const char* path);
  // The first slot with an open file of exactly that path, else -1.
  int GetFileIndex(const char* path);
  // The first free slot, else -1.
  int GetFirstFreeIndex();
  // Closes the file of a slot and frees the slot. "Index out of limits." and
  // false for an index outside 0..3 (also for a path that is not open). When
  // the close fails, "Error close file " and the path, and false; the slot is
  // freed all the same, for a failed close has released the file too and it
  // must not be closed again.
  bool CloseFile(int index);
  bool CloseFile(const char* path);
  // CloseFile for every slot that holds a file; false when one close failed.
  bool CloseAllFiles();

 private:
  struct _FileInfo {
    FILE* handle;
    std::string path;  // empty for a free slot
  };

  // Called with the lock held.
  int find_index(const char* path) const;
  bool close_index(int index);

  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  std::mutex m_Mutex;
  _FileInfo m_Files[FILES];
};
