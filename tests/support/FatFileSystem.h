#pragma once
// A file system such as FAT, or many reached through FUSE, for the work done on one thread:
// RunOnAFatFileSystem runs `work` on a thread of its own where no file's mode changes
// ("Function not implemented"), no hard link is made ("Operation not permitted"), no file is
// made without a name (O_TMPFILE) and a rename takes no flags, so neither swaps two files nor
// refuses to replace one ("Invalid argument"). A
// seccomp filter does it, which needs no privileges and holds for that thread alone. False
// where the filter cannot be set (the work is then not run).
#include <cerrno>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace testsupport {

inline bool RunOnAFatFileSystem(const std::function<void()>& work)
{
    bool set = false;
    std::thread thread([&] {
        const auto fail = [](int error) -> sock_filter {
            return BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA));
        };
        const auto refuse = [&fail](std::vector<sock_filter>& program, long call, int error) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
            program.push_back(fail(error));
        };
        std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
        refuse(program, SYS_fchmod, ENOSYS);
        refuse(program, SYS_fchmodat, ENOSYS);
        refuse(program, 452, ENOSYS); // fchmodat2
        refuse(program, SYS_linkat, EPERM);
#ifdef SYS_chmod
        refuse(program, SYS_chmod, ENOSYS);
        refuse(program, SYS_link, EPERM);
#endif
        // A file without a name (O_TMPFILE, its flag in the open's flags): not made.
        const auto refuseNamelessFile = [&fail](std::vector<sock_filter>& program, long call, unsigned flagsArgument) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3));
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * flagsArgument)));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 020000000u, 0, 1)); // O_TMPFILE less O_DIRECTORY
            program.push_back(fail(EOPNOTSUPP));
            // Back to the call's number for what follows.
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        };
        refuseNamelessFile(program, SYS_openat, 2);
#ifdef SYS_open
        refuseNamelessFile(program, SYS_open, 1);
#endif
        // renameat2 with flags (its fifth argument): refused; without: let through.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(SYS_renameat2), 0, 3));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 1, 0));
        program.push_back(fail(EINVAL));
        program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
        set = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
        if (set)
            work();
    });
    thread.join();
    return set;
}

} // namespace testsupport
