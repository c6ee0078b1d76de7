// Lets a test see the file system as an ordinary user does, also when the
// tests run as root (as under CI): for the scope's life the calling thread
// gives up the capabilities that bypass file permissions, so a folder with
// mode 000 really cannot be read. Capabilities are per thread; the ones
// given up return at the end of the scope.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace lb::test {

class TFileAccessLimit {
public:
    TFileAccessLimit()
    {
        Header.version = _LINUX_CAPABILITY_VERSION_3;
        Header.pid = 0;
        if (syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct limited[2];
        std::memcpy(limited, Saved, sizeof limited);
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            limited[capability / 32].effective &= ~(1u << (capability % 32));
        Limited = syscall(SYS_capset, &Header, limited) == 0;
    }
    ~TFileAccessLimit()
    {
        if (Limited)
            syscall(SYS_capset, &Header, Saved);
    }
    TFileAccessLimit(const TFileAccessLimit&) = delete;
    TFileAccessLimit& operator=(const TFileAccessLimit&) = delete;

    // False when the thread keeps its capabilities (the limit could not be
    // set); a test then cannot make a folder unreadable for itself.
    bool Active() const { return Limited || geteuid() != 0; }

private:
    __user_cap_header_struct Header{};
    __user_cap_data_struct Saved[2]{};
    bool Limited = false;
};

} // namespace lb::test
