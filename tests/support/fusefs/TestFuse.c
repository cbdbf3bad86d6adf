// The tests' own FUSE file system: a host folder passed through onto a mount
// point, single-threaded, with the quirks the tests need to show. It has no
// unnamed files (open with O_TMPFILE fails, as on FAT and most FUSE file
// systems), and it can round every time it reports down to whole steps of
// seconds (--stamp-seconds=2 behaves like FAT), answer every request late
// (--delay-ms, as a network drive does) and count the requests it gets by
// kind (--count=FILE, rewritten before each request is answered, so a test
// reads it after its own calls returned and sees them all). With
// --hold=FILE, the first folder opened while FILE exists is answered only
// once FILE is gone, and the other requests are answered on other threads
// meanwhile: a reading held in flight while the program goes on.
//
// What a test of a fault needs to bring about or to watch:
//   --journal=FILE      appends one line per request, in the order received:
//                       its kind and the paths it names ("rename /a /b"),
//                       written before it is answered
//   --fail-flush=ERR    a close (flush) of a file written through the mount
//                       fails with ENOSPC or EDQUOT, as NFS, SMB and other
//                       FUSE file systems report a write they could not
//                       store; writes and fsync still succeed
//   --no-entry-types    listings give every entry as DT_UNKNOWN, as some
//                       network and FUSE file systems do
//   --names-size        a folder's size is the sum of its entries' name
//                       lengths (as btrfs has it), so a change moves it
//                       where times do not
//   --add-while-listing=NAME
//                       the first listing that reaches the end of a folder
//                       makes NAME in it, after the entries were given, and
//                       sets the folder's time a second past what it was: a
//                       change made while another program reads the folder
//
//   belvane-test-fuse [--stamp-seconds=N] [--delay-ms=N] [--count=FILE]
//                     [--journal=FILE] [--fail-flush=ENOSPC|EDQUOT]
//                     [--no-entry-types] [--names-size]
//                     [--add-while-listing=NAME] [--hold=FILE] BACKING MOUNTPOINT
//
// It runs in the foreground until the mount point is unmounted
// (fusermount3 -u). The count and journal files must lie outside the
// mount.
#define FUSE_USE_VERSION 31
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

static int g_backing = -1;  // the backing folder, every path taken relative to it
static long g_stampSeconds = 0;
static long g_delayMs = 0;
static const char* g_countFile = NULL;
static const char* g_journalFile = NULL;
static int g_flushError = 0;  // the errno a flush of a written file gives, 0 none
static int g_noEntryTypes = 0;
static int g_namesSize = 0;
static const char* g_addWhileListing = NULL;  // made once, then NULL

// Which open files were written through the mount since they were opened,
// by descriptor (a close of such a file is what --fail-flush fails).
enum { kTrackedFiles = 4096 };
static unsigned char g_written[kTrackedFiles];
static const char* g_holdFile = NULL;
static pthread_mutex_t g_countMutex = PTHREAD_MUTEX_INITIALIZER;

// Request counts by kind, in the order of kKinds.
static const char* const kKinds[] = {
    "getattr", "readdir", "open",     "create",  "read",     "write",      "release", "fsync",
    "unlink",  "rename",  "link",     "symlink", "readlink", "mkdir",      "rmdir",   "utimens",
    "chmod",   "chown",   "truncate", "statfs",  "opendir",  "releasedir", "flush",
};
enum { kKindCount = sizeof kKinds / sizeof kKinds[0] };
static unsigned long g_counts[kKindCount];

// Writes the counts to a new file renamed over the old, so a reader never
// sees half of them.
static void WriteCounts(void) {
  char temp[PATH_MAX];
  if (snprintf(temp, sizeof temp, "%s.new", g_countFile) >= (int)sizeof temp) return;
  FILE* out = fopen(temp, "w");
  if (!out) return;
  for (int i = 0; i < kKindCount; ++i) fprintf(out, "%s %lu\n", kKinds[i], g_counts[i]);
  if (fclose(out) == 0) rename(temp, g_countFile);
}

// One line of the journal: the request's kind and its paths.
static void Journal(const char* kind, const char* path, const char* other) {
  FILE* out = fopen(g_journalFile, "a");
  if (!out) return;
  fprintf(out, "%s", kind);
  if (path) fprintf(out, " %s", path);
  if (other) fprintf(out, " %s", other);
  fprintf(out, "\n");
  fclose(out);
}

// Every request begins here: it is counted and journaled, then answered
// late when asked. `path` and `other` are the paths it names (NULL: none).
static void RequestOn(const char* kind, const char* path, const char* other) {
  // With --hold, requests come on several threads.
  pthread_mutex_lock(&g_countMutex);
  if (g_journalFile) Journal(kind, path, other);
  if (g_countFile) {
    for (int i = 0; i < kKindCount; ++i)
      if (strcmp(kKinds[i], kind) == 0) ++g_counts[i];
    WriteCounts();
  }
  pthread_mutex_unlock(&g_countMutex);
  if (g_delayMs > 0) {
    struct timespec pause = {g_delayMs / 1000, (g_delayMs % 1000) * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
  }
}

static void Request(const char* kind, const char* path) {
  RequestOn(kind, path, NULL);
}

// A path of the mount as a path relative to the backing folder.
static const char* Rel(const char* path) {
  while (*path == '/') ++path;
  return *path ? path : ".";
}

static void RoundStamp(struct timespec* t) {
  if (g_stampSeconds <= 0) return;
  t->tv_sec -= t->tv_sec % g_stampSeconds;
  t->tv_nsec = 0;
}

static void RoundStamps(struct stat* st) {
  RoundStamp(&st->st_atim);
  RoundStamp(&st->st_mtim);
  RoundStamp(&st->st_ctim);
}

static void* Init(struct fuse_conn_info* conn, struct fuse_config* cfg) {
  (void)conn;
  // The underlying inode numbers, in stat and in readdir alike.
  cfg->use_ino = 1;
  cfg->readdir_ino = 1;
  // Nothing cached in the kernel: every look at a file asks this process,
  // so a change made on the backing folder is seen at once.
  cfg->entry_timeout = 0;
  cfg->attr_timeout = 0;
  cfg->negative_timeout = 0;
  cfg->auto_cache = 1;
  // An unlinked open file goes at once, as on a disk, instead of hiding
  // under a .fuse_hidden name.
  cfg->hard_remove = 1;
  cfg->nullpath_ok = 0;
  return NULL;
}

// The sum of the name lengths of a folder's entries, or -1.
static off_t NamesSize(const char* path) {
  int fd = openat(g_backing, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return -1;
  }
  off_t size = 0;
  struct dirent* e;
  while ((e = readdir(dir)) != NULL) size += (off_t)strlen(e->d_name);
  closedir(dir);
  return size;
}

static int GetAttr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  Request("getattr", path);
  int rc = fi ? fstat((int)fi->fh, st) : fstatat(g_backing, Rel(path), st, AT_SYMLINK_NOFOLLOW);
  if (rc != 0) return -errno;
  if (g_namesSize && S_ISDIR(st->st_mode) && path) {
    off_t size = NamesSize(path);
    if (size >= 0) st->st_size = size;
  }
  RoundStamps(st);
  return 0;
}

// An open folder: its stream, and whether a listing reached its end (after
// which it gives nothing more, so that an entry made then is not listed).
struct DirHandle {
  DIR* dir;
  int ended;
};

static int OpenDir(const char* path, struct fuse_file_info* fi) {
  Request("opendir", path);
  if (g_holdFile) {
    // One folder at a time is held; the others are opened meanwhile.
    static int holding = 0;
    pthread_mutex_lock(&g_countMutex);
    const int mine = !holding && access(g_holdFile, F_OK) == 0;
    if (mine) holding = 1;
    pthread_mutex_unlock(&g_countMutex);
    struct timespec pause = {0, 2000000L};
    while (mine && access(g_holdFile, F_OK) == 0) nanosleep(&pause, NULL);
    if (mine) {
      pthread_mutex_lock(&g_countMutex);
      holding = 0;
      pthread_mutex_unlock(&g_countMutex);
    }
  }
  int fd = openat(g_backing, Rel(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -errno;
  struct DirHandle* h = calloc(1, sizeof *h);
  if (!h) {
    close(fd);
    return -ENOMEM;
  }
  h->dir = fdopendir(fd);
  if (!h->dir) {
    int err = errno;
    close(fd);
    free(h);
    return -err;
  }
  fi->fh = (uint64_t)(uintptr_t)h;
  return 0;
}

// Makes --add-while-listing's entry in an open folder and moves the
// folder's modification time a second past what it was.
static void AddWhileListing(DIR* dir) {
  const int dfd = dirfd(dir);
  struct stat before;
  const int known = fstat(dfd, &before) == 0;
  const int made = openat(dfd, g_addWhileListing, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (made >= 0) close(made);
  g_addWhileListing = NULL;
  if (!known) return;
  // A second past its time before: as old as it was, give or take, so that
  // only the change itself tells the two apart.
  struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  times[1].tv_sec += 1;
  futimens(dfd, times);
}

static int ReadDir(const char* path, void* buf, fuse_fill_dir_t fill, off_t offset,
                   struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
  (void)flags;
  Request("readdir", path);
  struct DirHandle* h = (struct DirHandle*)(uintptr_t)fi->fh;
  if (offset == 0) {
    rewinddir(h->dir);
    h->ended = 0;
  } else if (h->ended) {
    return 0;
  } else {
    seekdir(h->dir, offset);
  }
  for (;;) {
    errno = 0;
    struct dirent* e = readdir(h->dir);
    if (!e) {
      if (errno) return -errno;
      h->ended = 1;
      if (g_addWhileListing) AddWhileListing(h->dir);
      return 0;
    }
    struct stat st;
    memset(&st, 0, sizeof st);
    st.st_ino = e->d_ino;
    st.st_mode = g_noEntryTypes ? 0 : (mode_t)DTTOIF(e->d_type);
    if (fill(buf, e->d_name, &st, telldir(h->dir), 0)) return 0;
  }
}

static int ReleaseDir(const char* path, struct fuse_file_info* fi) {
  Request("releasedir", path);
  struct DirHandle* h = (struct DirHandle*)(uintptr_t)fi->fh;
  closedir(h->dir);
  free(h);
  return 0;
}

static void SetWritten(int fd, unsigned char written) {
  if (fd >= 0 && fd < kTrackedFiles) g_written[fd] = written;
}

// Open flags as the backing folder takes them. No unnamed files here.
static int Open(const char* path, struct fuse_file_info* fi) {
  Request("open", path);
  if ((fi->flags & O_TMPFILE) == O_TMPFILE) return -EOPNOTSUPP;
  int fd = openat(g_backing, Rel(path), fi->flags | O_CLOEXEC);
  if (fd < 0) return -errno;
  SetWritten(fd, 0);
  fi->fh = (uint64_t)fd;
  return 0;
}

static int Create(const char* path, mode_t mode, struct fuse_file_info* fi) {
  Request("create", path);
  if ((fi->flags & O_TMPFILE) == O_TMPFILE) return -EOPNOTSUPP;
  int fd = openat(g_backing, Rel(path), fi->flags | O_CREAT | O_CLOEXEC, mode);
  if (fd < 0) return -errno;
  SetWritten(fd, 0);
  fi->fh = (uint64_t)fd;
  return 0;
}

static int Read(const char* path, char* buf, size_t size, off_t offset, struct fuse_file_info* fi) {
  Request("read", path);
  ssize_t got = pread((int)fi->fh, buf, size, offset);
  return got < 0 ? -errno : (int)got;
}

static int Write(const char* path, const char* buf, size_t size, off_t offset,
                 struct fuse_file_info* fi) {
  Request("write", path);
  ssize_t put = pwrite((int)fi->fh, buf, size, offset);
  if (put < 0) return -errno;
  SetWritten((int)fi->fh, 1);
  return (int)put;
}

// Every close of a descriptor of an open file is a flush, and its answer is
// what close() returns: the place where these file systems say that data
// written earlier could not be stored. (The answer to a release reaches
// nobody.)
static int Flush(const char* path, struct fuse_file_info* fi) {
  Request("flush", path);
  const int fd = (int)fi->fh;
  if (g_flushError && fd >= 0 && fd < kTrackedFiles && g_written[fd]) return -g_flushError;
  return 0;
}

static int Release(const char* path, struct fuse_file_info* fi) {
  Request("release", path);
  SetWritten((int)fi->fh, 0);
  close((int)fi->fh);
  return 0;
}

static int Fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  Request("fsync", path);
  int rc = datasync ? fdatasync((int)fi->fh) : fsync((int)fi->fh);
  return rc != 0 ? -errno : 0;
}

static int Unlink(const char* path) {
  Request("unlink", path);
  return unlinkat(g_backing, Rel(path), 0) != 0 ? -errno : 0;
}

static int Rename(const char* from, const char* to, unsigned int flags) {
  RequestOn("rename", from, to);
  if (flags & ~(unsigned int)RENAME_NOREPLACE) return -EINVAL;
  return renameat2(g_backing, Rel(from), g_backing, Rel(to), flags) != 0 ? -errno : 0;
}

static int Link(const char* from, const char* to) {
  RequestOn("link", from, to);
  return linkat(g_backing, Rel(from), g_backing, Rel(to), 0) != 0 ? -errno : 0;
}

static int Symlink(const char* target, const char* path) {
  Request("symlink", path);
  return symlinkat(target, g_backing, Rel(path)) != 0 ? -errno : 0;
}

static int ReadLink(const char* path, char* buf, size_t size) {
  Request("readlink", path);
  if (size == 0) return -EINVAL;
  ssize_t n = readlinkat(g_backing, Rel(path), buf, size - 1);
  if (n < 0) return -errno;
  buf[n] = '\0';
  return 0;
}

static int MkDir(const char* path, mode_t mode) {
  Request("mkdir", path);
  return mkdirat(g_backing, Rel(path), mode) != 0 ? -errno : 0;
}

static int RmDir(const char* path) {
  Request("rmdir", path);
  return unlinkat(g_backing, Rel(path), AT_REMOVEDIR) != 0 ? -errno : 0;
}

static int Utimens(const char* path, const struct timespec tv[2], struct fuse_file_info* fi) {
  Request("utimens", path);
  int rc =
      fi ? futimens((int)fi->fh, tv) : utimensat(g_backing, Rel(path), tv, AT_SYMLINK_NOFOLLOW);
  return rc != 0 ? -errno : 0;
}

static int Chmod(const char* path, mode_t mode, struct fuse_file_info* fi) {
  Request("chmod", path);
  int rc = fi ? fchmod((int)fi->fh, mode) : fchmodat(g_backing, Rel(path), mode, 0);
  return rc != 0 ? -errno : 0;
}

static int Chown(const char* path, uid_t uid, gid_t gid, struct fuse_file_info* fi) {
  Request("chown", path);
  int rc = fi ? fchown((int)fi->fh, uid, gid)
              : fchownat(g_backing, Rel(path), uid, gid, AT_SYMLINK_NOFOLLOW);
  return rc != 0 ? -errno : 0;
}

static int Truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  Request("truncate", path);
  int rc;
  if (fi) {
    rc = ftruncate((int)fi->fh, size);
  } else {
    int fd = openat(g_backing, Rel(path), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -errno;
    rc = ftruncate(fd, size);
    if (rc != 0) {
      int err = errno;
      close(fd);
      return -err;
    }
    close(fd);
  }
  return rc != 0 ? -errno : 0;
}

static int StatFs(const char* path, struct statvfs* st) {
  Request("statfs", path);
  return fstatvfs(g_backing, st) != 0 ? -errno : 0;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttr,
    .readlink = ReadLink,
    .mkdir = MkDir,
    .unlink = Unlink,
    .rmdir = RmDir,
    .symlink = Symlink,
    .rename = Rename,
    .link = Link,
    .chmod = Chmod,
    .chown = Chown,
    .truncate = Truncate,
    .open = Open,
    .read = Read,
    .write = Write,
    .statfs = StatFs,
    .flush = Flush,
    .release = Release,
    .fsync = Fsync,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .releasedir = ReleaseDir,
    .init = Init,
    .create = Create,
    .utimens = Utimens,
};

static int NumberOption(const char* arg, const char* name, long* out) {
  size_t n = strlen(name);
  if (strncmp(arg, name, n) != 0) return 0;
  char* end = NULL;
  errno = 0;
  long v = strtol(arg + n, &end, 10);
  if (errno != 0 || end == arg + n || *end != '\0' || v < 0) {
    fprintf(stderr, "belvane-test-fuse: bad number in %s\n", arg);
    exit(2);
  }
  *out = v;
  return 1;
}

int main(int argc, char** argv) {
  const char* places[2] = {NULL, NULL};
  int placeCount = 0;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (NumberOption(arg, "--stamp-seconds=", &g_stampSeconds)) continue;
    if (NumberOption(arg, "--delay-ms=", &g_delayMs)) continue;
    if (strncmp(arg, "--count=", 8) == 0 && arg[8] != '\0') {
      g_countFile = arg + 8;
      continue;
    }
    if (strncmp(arg, "--journal=", 10) == 0 && arg[10] != '\0') {
      g_journalFile = arg + 10;
      continue;
    }
    if (strcmp(arg, "--fail-flush=ENOSPC") == 0 || strcmp(arg, "--fail-flush=EDQUOT") == 0) {
      g_flushError = strcmp(arg + 13, "ENOSPC") == 0 ? ENOSPC : EDQUOT;
      continue;
    }
    if (strcmp(arg, "--no-entry-types") == 0) {
      g_noEntryTypes = 1;
      continue;
    }
    if (strcmp(arg, "--names-size") == 0) {
      g_namesSize = 1;
      continue;
    }
    if (strncmp(arg, "--add-while-listing=", 20) == 0 && arg[20] != '\0' &&
        strchr(arg + 20, '/') == NULL) {
      g_addWhileListing = arg + 20;
      continue;
    }
    if (strncmp(arg, "--hold=", 7) == 0 && arg[7] != '\0') {
      g_holdFile = arg + 7;
      continue;
    }
    if (arg[0] == '-' || placeCount == 2) {
      fprintf(stderr,
              "usage: belvane-test-fuse [--stamp-seconds=N] [--delay-ms=N] [--count=FILE] "
              "[--journal=FILE] [--fail-flush=ENOSPC|EDQUOT] [--no-entry-types] [--names-size] "
              "[--add-while-listing=NAME] [--hold=FILE] BACKING MOUNTPOINT\n");
      return 2;
    }
    places[placeCount++] = arg;
  }
  if (placeCount != 2) {
    fprintf(stderr, "belvane-test-fuse: a backing folder and a mount point are needed\n");
    return 2;
  }
  g_backing = open(places[0], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (g_backing < 0) {
    fprintf(stderr, "belvane-test-fuse: cannot open %s: %s\n", places[0], strerror(errno));
    return 1;
  }
  // The process's own umask must not change the modes the callers ask for.
  umask(0);
  if (g_countFile) WriteCounts();
  // Foreground, single-threaded unless a reading may be held; the kernel
  // checks permissions by mode, as on a disk.
  char* fuseArgv[] = {argv[0],          "-f", "-o", "default_permissions,fsname=belvane-test-fuse",
                      (char*)places[1], "-s", NULL};
  return fuse_main(g_holdFile ? 5 : 6, fuseArgv, &kOperations, NULL);
}
