// A FUSE file system whose root answers but whose statfs is never answered: a drive that hangs.
// hung_fs [--everything] <mount point>; with --everything no lookup or attribute is answered
// either, as on a network server gone away. Runs until killed.
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

namespace {

void GetAttributes(fuse_req_t request, fuse_ino_t inode, fuse_file_info* /*file*/) {
  if (inode != FUSE_ROOT_ID) {
    fuse_reply_err(request, ENOENT);
    return;
  }
  struct stat status {};
  status.st_ino = inode;
  status.st_mode = S_IFDIR | 0755;
  status.st_nlink = 2;
  fuse_reply_attr(request, &status, 1.0);
}

// The requests are left unanswered: the caller waits until the file system goes away.
void NeverAnswerStatfs(fuse_req_t /*request*/, fuse_ino_t /*inode*/) {}
void NeverAnswerLookup(fuse_req_t /*request*/, fuse_ino_t /*parent*/, const char* /*name*/) {}
void NeverAnswerAttributes(fuse_req_t /*request*/, fuse_ino_t /*inode*/, fuse_file_info* /*file*/) {
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool everything = argc == 3 && std::string_view(argv[1]) == "--everything";
  if (argc != 2 && !everything) return 2;
  fuse_lowlevel_ops operations{};
  operations.lookup = everything ? NeverAnswerLookup : nullptr;
  operations.getattr = everything ? NeverAnswerAttributes : GetAttributes;
  operations.statfs = NeverAnswerStatfs;
  fuse_args args = FUSE_ARGS_INIT(1, argv);
  fuse_session* session = fuse_session_new(&args, &operations, sizeof operations, nullptr);
  if (session == nullptr || fuse_session_mount(session, argv[argc - 1]) != 0) return 1;
  const int result = fuse_session_loop(session);
  fuse_session_unmount(session);
  fuse_session_destroy(session);
  return result == 0 ? 0 : 1;
}
