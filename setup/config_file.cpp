#include "setup/config_file.h"

#include <allegro.h>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fichero_normal.h"
#include "setup/texts.h"

void find_config_file(char *path, int size)
{
   static const char *name = to_current_encoding("allegro.cfg");
   if (find_allegro_resource(path, name, nullptr, nullptr, nullptr, nullptr, nullptr, size) == 0)
      return;
   char executable[1024];
   get_executable_name(executable, sizeof executable);
   replace_filename(path, executable, name, size);
}

int read_config_file(const char *path, std::string *text)
{
   text->clear();
   char filename[1024];
   int error = 0;
   int fd = AbrirFicheroNormal(uconvert_tofilename(path, filename), O_RDONLY, 0, &error);
   if (fd < 0)
      return error == ENOENT ? 0 : error;
   error = LeerResto(fd, text, text->max_size());
   close(fd);
   return error;
}

// The file a chain of symbolic links ends at, whether it exists or not.
static int follow_links(const std::string &path, std::string *target)
{
   *target = path;
   for (int links = 0; links < 40; links++) {
      struct stat info;
      if (lstat(target->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
         return 0;
      std::string next(static_cast<size_t>(info.st_size) + 1, '\0');
      ssize_t length = readlink(target->c_str(), &next[0], next.size());
      if (length < 0)
         return errno;
      next.resize(static_cast<size_t>(length));
      size_t slash = target->rfind('/');
      if (next[0] != '/' && slash != std::string::npos)
         next = target->substr(0, slash + 1) + next;
      *target = next;
   }
   return ELOOP;
}

// Whether the file may be replaced; *old then tells whether it exists and
// holds its status.
static int check_target(const std::string &target, bool *exists, struct stat *old)
{
   *exists = stat(target.c_str(), old) == 0;
   if (!*exists)
      return errno == ENOENT ? 0 : errno;
   if (S_ISDIR(old->st_mode))
      return EISDIR;
   if (!S_ISREG(old->st_mode))
      return NO_ES_NORMAL;
   return access(target.c_str(), W_OK) == 0 ? 0 : errno;
}

static int write_all(int fd, const std::string &text)
{
   size_t done = 0;
   while (done < text.size()) {
      ssize_t count = write(fd, text.data() + done, text.size() - done);
      if (count < 0 && errno != EINTR)
         return errno;
      if (count > 0)
         done += static_cast<size_t>(count);
   }
   return 0;
}

// The new file, written, on the disk and closed; 0 or the first failure.
// It takes the old file's permissions and, where the system lets it, its
// owner; a file made anew takes 0666 less the umask.
static int write_new_file(const std::string &name, const struct stat *old, const std::string &text)
{
   int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
   if (fd < 0)
      return errno;
   int error = 0;
   if (old != nullptr) {
      if (fchown(fd, old->st_uid, old->st_gid) != 0) {
         // Not allowed to give it away: it stays the user's own.
      }
      if (fchmod(fd, old->st_mode & 07777) != 0)
         error = errno;
   }
   if (error == 0)
      error = write_all(fd, text);
   if (error == 0 && fsync(fd) != 0)
      error = errno;
   if (close(fd) != 0 && error == 0)
      error = errno;
   return error;
}

// The directory's entry of the renamed file on the disk too (a failure
// here no longer changes what the file holds).
static void sync_directory(const std::string &target)
{
   size_t slash = target.rfind('/');
   std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
   int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
   if (fd >= 0) {
      fsync(fd);
      close(fd);
   }
}

int write_config_file(const char *path, const std::string &text)
{
   char filename[1024];
   std::string target;
   int error = follow_links(uconvert_tofilename(path, filename), &target);
   bool exists = false;
   struct stat old;
   if (error == 0)
      error = check_target(target, &exists, &old);
   if (error != 0)
      return error;
   std::string temporary = target + "." + std::to_string(getpid()) + ".tmp";
   unlink(temporary.c_str());
   error = write_new_file(temporary, exists ? &old : nullptr, text);
   if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0)
      error = errno;
   if (error != 0) {
      unlink(temporary.c_str());
      return error;
   }
   sync_directory(target);
   return 0;
}
