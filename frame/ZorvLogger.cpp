// The table of open log files: opening, lookup by slot or path, closing.
#include "frame/ZorvLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

// The open(2) flags of an fopen mode: "r", "w" or "a", then any of "+" and "b".
// False for any other mode.
bool open_flags(const char* mode, int* flags) {
  if (mode == nullptr || mode[0] == '\0') {
    return false;
  }
  bool update = false;
  // "+" and "b" may come in either order, so "r+b" and "rb+" both give O_RDWR. Anything else, such
  // as the "x" of "wx", rejects the whole mode.
  for (const char* c = mode + 1; *c != '\0'; c++) {
    if (*c == '+') {
      update = true;
    } else if (*c != 'b') {
      return false;
    }
  }
  switch (mode[0]) {
    case 'r':
      *flags = update ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      *flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return false;
  }
  *flags |= O_NOFOLLOW | O_CLOEXEC;
  return true;
}

// fopen without following a symbolic link in the path's last component.
FILE* open_without_links(const char* path, const char* mode) {
  int flags = 0;
  if (path == nullptr || path[0] == '\0' || !open_flags(mode, &flags)) {
    return nullptr;
  }
  // The 0666 matters only when O_CREAT makes a new file, and the process umask still narrows it.
  const int descriptor = open(path, flags, 0666);
  if (descriptor == -1) {
    return nullptr;
  }
  FILE* file = fdopen(descriptor, mode);
  // fdopen takes over the descriptor only when it succeeds; after a failure it is still open here
  // and would leak.
  if (file == nullptr) {
    close(descriptor);
  }
  return file;
}

void print_message(const char* text, const char* path) {
  printf("%s%s\n", text, path != nullptr ? path : "");
  fflush(stdout);
}

}  // namespace

CZorvLogger::CZorvLogger(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  InitFileInfoArray();
}

CZorvLogger::~CZorvLogger() {
  CloseAllFiles();
}

// The constructor needs this because handle has no initialiser. On a table with open files it
// would drop the handles, and CloseAllFiles could no longer find them.
void CZorvLogger::InitFileInfoArray() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (_FileInfo& file : m_Files) {
    file.handle = nullptr;
    file.path.clear();
  }
}

int CZorvLogger::OpenFile(const char* path, const char* mode) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  int index = -1;
  // The slot is found before the file is opened, so a full table never truncates an existing file
  // through mode "w".
  for (int i = 0; i < FILES; i++) {
    if (m_Files[i].handle == nullptr) {
      index = i;
      break;
    }
  }
  if (index == -1) {
    print_message("Index out of limits.", "");
    return -1;
  }
  FILE* file = open_without_links(path, mode);
  if (file == nullptr) {
    print_message("Error open file ", path);
    return -1;
  }
  m_Files[index].handle = file;
  // path cannot be null here: open_without_links has already turned a null or empty path into a
  // failed open.
  m_Files[index].path = path;
  return index;
}

FILE* CZorvLogger::GetFileHandler(int index) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return index >= 0 && index < FILES ? m_Files[index].handle : nullptr;
}

FILE* CZorvLogger::GetFileHandler(const char* path) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  const int index = find_index(path);
  return index == -1 ? nullptr : m_Files[index].handle;
}

int CZorvLogger::GetFileIndex(const char* path) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return find_index(path);
}

// Takes no lock itself, since its callers already hold m_Mutex and a std::mutex must not be locked
// twice by one thread. Paths are compared as text, so "a.log" and "./a.log" are different entries.
int CZorvLogger::find_index(const char* path) const {
  if (path == nullptr) {
    return -1;
  }
  for (int i = 0; i < FILES; i++) {
    if (m_Files[i].handle != nullptr && m_Files[i].path == path) {
      return i;
    }
  }
  return -1;
}

// The answer can be out of date once the lock is released; OpenFile therefore searches again under
// its own lock.
int CZorvLogger::GetFirstFreeIndex() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (int i = 0; i < FILES; i++) {
    if (m_Files[i].handle == nullptr) {
      return i;
    }
  }
  return -1;
}

bool CZorvLogger::CloseFile(int index) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return close_index(index);
}

bool CZorvLogger::CloseFile(const char* path) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return close_index(find_index(path));
}

bool CZorvLogger::close_index(int index) {
  if (index < 0 || index >= FILES) {
    print_message("Index out of limits.", "");
    return false;
  }
  _FileInfo& file = m_Files[index];
  bool closed = true;
  // A slot that is already free skips fclose and counts as closed, so the result is true.
  if (file.handle != nullptr && fclose(file.handle) != 0) {
    print_message("Error close file ", file.path.c_str());
    closed = false;
  }
  file.handle = nullptr;
  file.path.clear();
  return closed;
}

bool CZorvLogger::CloseAllFiles() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  bool all = true;
  for (int i = 0; i < FILES; i++) {
    // Uses close_index because the lock is held already. One failed close is remembered, but the
    // remaining slots are still closed.
    if (m_Files[i].handle != nullptr && !close_index(i)) {
      all = false;
    }
  }
  return all;
}
