// A new content for a file, put in place of the old one in one step.
//
// The bytes go to a file of their own in the target's folder (unnamed where
// the filesystem allows, so that a writer killed half-way leaves nothing).
// commit() syncs it, gives it a temporary name that fits the folder's name
// limit whatever the target's length, renames it over the target and syncs
// the folder. A replacement keeps the old file's mode, owner and group; one
// whose owner the saver cannot keep becomes the saver's, without set-id bits. Until the rename the old file is untouched; a failed or
// abandoned write removes what it made. Every call reports the system's
// error number (0 for success), so that a failure keeps its reason.
#pragma once

#include <string>

namespace afx_detail {

class SaveFile {
 public:
  SaveFile() = default;
  ~SaveFile();  // discards an unfinished write
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Starts a new content for `target`, a name of bytes; a symbolic link is
  // followed, and the file it leads to is what gets replaced.
  int open(const std::string& target);
  int write(const char* data, std::size_t count);
  unsigned long long size() const { return m_size; }
  // Puts the new content in place. When only the sync of the folder fails,
  // the new file is in place but may not outlive a crash; that is reported.
  int commit();
  void cancel();

 private:
  int nameIt();

  int m_folder = -1;        // the target's folder
  bool m_folderSyncs = false;  // opened for reading, so it can be synced
  int m_fd = -1;
  std::string m_name;       // the target's name in that folder
  std::string m_temp;       // the temporary name while one exists
  long m_nameMax = 255;
  unsigned long long m_size = 0;
};

}  // namespace afx_detail
