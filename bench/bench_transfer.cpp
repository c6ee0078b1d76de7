// Engine throughput against curl, side by side in one run: a large download,
// the same file uploaded, and the listing of a folder of many entries. Each
// measurement runs several times and the medians are compared; each ratio's
// spread (the lowest and highest ratio of a single run) shows how much a
// shared machine disturbed it. The listing is also taken apart: parsing,
// filling the entry lists and writing the cache file, timed on their own.
// Run by hand; the last line is
//   download_ratio=R upload_ratio=R list_ratio=R peak_mb=N download_spread=L-H upload_spread=L-H list_spread=L-H
// where a ratio is our throughput divided by curl's (above 1: we are faster)
// and peak_mb is the highest resident memory of this process during the run.
//
// By default the program starts its own vsftpd on 127.0.0.1 (root needed, as
// for the integration tests); --host/--port/--user/--password measure
// against another server instead. See --help.
#include "engine/Ftp.h"
#include "engine/FtpCache.h"
#include "engine/FtpParse.h"
#include "platform/Application.h"

#ifdef LB_BENCH_HAVE_VSFTPD
#include "support/RealFtpServers.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kMiB = 1024 * 1024;
constexpr int kLoginTimeoutMs = 30000;
constexpr int kOperationTimeoutMs = 30 * 60 * 1000;

// ------------------------------------------------------------------ options

struct Options {
    int64_t sizeMb = 1024;
    int entries = 100000;
    int runs = 5;
    // An external server; empty host means "start vsftpd".
    std::string host;
    uint16_t port = 21;
    std::string user = "anonymous";
    std::string password = lb::TSkiff::DefaultAnonymousPassword;
    std::string uploadDir = "/upload";
    std::string remoteFile; // external: a file to download (else the upload is downloaded back)
    std::string listDir;    // external: a folder to list (else the listing is skipped)
};

void PrintUsage()
{
    std::printf(
        "usage: bench_transfer [options]\n"
        "  --size-mb N       size of the transferred file in MiB (default 1024)\n"
        "  --entries N       entries in the listed folder (default 100000)\n"
        "  --runs N          runs of every measurement; medians are compared (default 5)\n"
        "without --host the program starts vsftpd on 127.0.0.1 (needs root and /usr/sbin/vsftpd)\n"
        "  --host ADDR       measure against this server instead\n"
        "  --port N          its port (default 21)\n"
        "  --user NAME       login name (default anonymous)\n"
        "  --password TEXT   password (or the environment variable LB_BENCH_PASSWORD)\n"
        "  --upload-dir DIR  writable remote folder (default /upload)\n"
        "  --remote-file P   remote file to download (default: the uploaded file)\n"
        "  --list-dir DIR    remote folder to list (default: the listing is skipped)\n");
}

bool ParseNumber(const char* text, int64_t low, int64_t high, int64_t& value)
{
    char* end = nullptr;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high)
        return false;
    value = parsed;
    return true;
}

// Reads one "--name value" pair; false on an unknown name or a bad value.
bool ApplyOption(Options& options, const std::string& name, const char* value)
{
    int64_t number = 0;
    if (name == "--size-mb" && ParseNumber(value, 1, 1 << 20, number))
        options.sizeMb = number;
    else if (name == "--entries" && ParseNumber(value, 1, 10000000, number))
        options.entries = static_cast<int>(number);
    else if (name == "--runs" && ParseNumber(value, 1, 100, number))
        options.runs = static_cast<int>(number);
    else if (name == "--port" && ParseNumber(value, 1, 65535, number))
        options.port = static_cast<uint16_t>(number);
    else if (name == "--host")
        options.host = value;
    else if (name == "--user")
        options.user = value;
    else if (name == "--password")
        options.password = value;
    else if (name == "--upload-dir")
        options.uploadDir = value;
    else if (name == "--remote-file")
        options.remoteFile = value;
    else if (name == "--list-dir")
        options.listDir = value;
    else
        return false;
    return true;
}

std::optional<Options> ParseOptions(int argc, char** argv)
{
    Options options;
    if (const char* password = std::getenv("LB_BENCH_PASSWORD"))
        options.password = password;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h" || i + 1 >= argc || !ApplyOption(options, name, argv[i + 1])) {
            PrintUsage();
            return std::nullopt;
        }
        ++i;
    }
    return options;
}

// ------------------------------------------------------------------ memory

// VmHWM of this process in KiB; 0 when unreadable.
int64_t PeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Starts a new peak at the current resident size; false when the kernel
// refuses (the peak then keeps counting from the start of the process).
bool ResetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The process's peak across resets of VmHWM.
class PeakTracker {
public:
    void Sample() { peakKb_ = std::max(peakKb_, PeakResidentKb()); }
    // Samples, then starts a new window; returns whether the window is exact.
    bool StartWindow()
    {
        Sample();
        return ResetPeakResident();
    }
    int64_t WindowKb() const { return PeakResidentKb(); }
    int64_t ProcessPeakKb()
    {
        Sample();
        return peakKb_;
    }

private:
    int64_t peakKb_ = 0;
};

// ------------------------------------------------------------------ the target server

struct Target {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string user, password;
    std::string downloadPath; // remote; empty: download what the upload stored
    std::string uploadDir;    // remote
    std::string listDir;      // remote; empty: no listing
    std::string localSource;  // the local file that is uploaded (and compared against)
    std::string localUploadDir; // the upload folder on this machine, when it is here
};

std::string RemoteJoin(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() != '/' ? folder + '/' + name : folder + name;
}

// Writes `bytes` of random-looking data: one random MiB repeated, each copy
// stamped with its number so that no two blocks are equal.
bool WriteDataFile(const std::string& path, int64_t bytes)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<uint64_t> block(kMiB / sizeof(uint64_t));
    std::mt19937_64 random(20240611);
    for (uint64_t& word : block)
        word = random();
    for (int64_t written = 0; written < bytes;) {
        block[0] = static_cast<uint64_t>(written);
        const int64_t chunk = std::min<int64_t>(kMiB, bytes - written);
        if (file.write(reinterpret_cast<const char*>(block.data()), chunk) != chunk)
            return false;
        written += chunk;
    }
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// `count` empty files (mode 0644) in `folder`, which must exist.
[[maybe_unused]] bool CreateEmptyFiles(const std::string& folder, int count)
{
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "/entry_%07d.dat", i);
        const int fd = ::open((folder + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

#ifdef LB_BENCH_HAVE_VSFTPD
// Starts vsftpd and fills its root: "big.bin" and "many/" with the entries.
std::unique_ptr<lb::test::VsftpdServer> StartFixture(const Options& options, Target& target)
{
    std::string why;
    auto server = lb::test::VsftpdServer::Start(&why);
    if (!server) {
        std::fprintf(stderr, "cannot start vsftpd: %s\n", why.c_str());
        return nullptr;
    }
    std::printf("vsftpd on 127.0.0.1:%u, root %s\n", static_cast<unsigned>(server->Port()), server->Root().c_str());
    std::printf("preparing %lld MiB file and %d entries...\n", static_cast<long long>(options.sizeMb),
                options.entries);
    std::fflush(stdout);
    const std::string big = server->Root() + "/big.bin";
    if (!WriteDataFile(big, options.sizeMb * kMiB) || !server->AddFolder("many")
        || !CreateEmptyFiles(server->Root() + "/many", options.entries)) {
        std::fprintf(stderr, "cannot prepare the server's files\n");
        return nullptr;
    }
    target.port = server->Port();
    target.user = "anonymous";
    target.password = lb::TSkiff::DefaultAnonymousPassword;
    target.downloadPath = "/big.bin";
    target.uploadDir = "/upload";
    target.listDir = "/many";
    target.localSource = big;
    target.localUploadDir = server->UploadDir();
    return server;
}
#endif

bool UseExternalServer(const Options& options, const QTemporaryDir& work, Target& target)
{
    target.host = options.host;
    target.port = options.port;
    target.user = options.user;
    target.password = options.password;
    target.downloadPath = options.remoteFile;
    target.uploadDir = options.uploadDir;
    target.listDir = options.listDir;
    target.localSource = work.filePath(QStringLiteral("source.bin")).toStdString();
    std::printf("server %s:%u; preparing %lld MiB file...\n", target.host.c_str(), static_cast<unsigned>(target.port),
                static_cast<long long>(options.sizeMb));
    std::fflush(stdout);
    if (!WriteDataFile(target.localSource, options.sizeMb * kMiB)) {
        std::fprintf(stderr, "cannot write %s\n", target.localSource.c_str());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ curl

struct CurlResult {
    bool ok = false;
    double seconds = 0;
    int64_t bytes = 0; // what curl reports as moved
};

// curl's config-file quoting: the credentials travel on curl's standard
// input, never on its command line where every user could read them.
std::string CurlQuoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string FtpUrl(const Target& target, const std::string& path)
{
    return "ftp://" + target.host + ':' + std::to_string(target.port) + path;
}

// Runs curl with the shared flags (quiet, PASV without EPSV, login from
// stdin) and `arguments`, timing the whole process.
CurlResult RunCurl(const Target& target, const QStringList& arguments, const std::string& transferredField)
{
    QStringList all{QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("--disable-epsv"),
                    QStringLiteral("-K"), QStringLiteral("-"), QStringLiteral("-w"),
                    QString::fromStdString("%{" + transferredField + "}")};
    all << arguments;
    QProcess curl;
    curl.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), all);
    if (!curl.waitForStarted())
        return {};
    const std::string config = "user = " + CurlQuoted(target.user + ':' + target.password) + '\n';
    curl.write(config.data(), static_cast<qint64>(config.size()));
    curl.closeWriteChannel();
    curl.waitForFinished(kOperationTimeoutMs);
    CurlResult result;
    result.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    result.ok = curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    result.bytes = curl.readAllStandardOutput().trimmed().toLongLong();
    if (!result.ok)
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().trimmed().constData());
    return result;
}

// ------------------------------------------------------------------ our client

// One logged-in client; every measurement uses a fresh one so that, like a
// curl run, it includes the connection and the login.
class Session {
public:
    explicit Session(const Target& target)
    {
        client_.SetServer(target.host);
        client_.Port = target.port;
        client_.Username = target.user;
        client_.Password = target.password;
        client_.Passive = true;
        client_.Cache = false;
        client_.Retries = 1;
        client_.OnFtpError = [this](QObject*, lb::FtpError error, const std::string& info) {
            failed_ = true;
            std::fprintf(stderr, "client error %d %s\n", static_cast<int>(error), info.c_str());
        };
    }

    bool Login()
    {
        client_.Connect();
        lb::WaitWhileFor([this] { return !client_.LoggedIn && !failed_; }, kLoginTimeoutMs);
        return client_.LoggedIn && !failed_;
    }
    // Waits until the running operation has ended; false on a time-out or error.
    bool WaitIdle()
    {
        lb::WaitWhileFor([this] { return client_.Busy; }, kOperationTimeoutMs);
        return !client_.Busy && !failed_;
    }
    lb::TSkiff& Client() { return client_; }

private:
    lb::TSkiff client_;
    bool failed_ = false;
};

struct Measured {
    bool ok = false;
    double seconds = 0;
    int64_t bytes = 0;
};

double Since(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

int64_t LocalSize(const std::string& path) { return QFileInfo(QString::fromStdString(path)).size(); }

Measured OurDownload(const Target& target, const std::string& remote, const std::string& local)
{
    QElapsedTimer timer;
    timer.start();
    Session session(target);
    Measured result;
    if (session.Login()) {
        session.Client().Download(remote, local);
        result.ok = session.WaitIdle() && session.Client().LastDownloadOk;
    }
    result.seconds = Since(timer);
    result.bytes = LocalSize(local);
    return result;
}

Measured OurUpload(const Target& target, const std::string& local, const std::string& remote)
{
    QElapsedTimer timer;
    timer.start();
    Session session(target);
    Measured result;
    if (session.Login()) {
        session.Client().Upload(local, remote);
        result.ok = session.WaitIdle() && session.Client().LastUploadOk;
    }
    result.seconds = Since(timer);
    result.bytes = session.Client().BytesTransferred;
    return result;
}

// Lists `folder`: the entries are parsed and the client's lists filled.
Measured OurListing(const Target& target, const std::string& folder, int64_t& entries)
{
    QElapsedTimer timer;
    timer.start();
    Session session(target);
    Measured result;
    if (session.Login()) {
        session.Client().ChangeDirectory(folder);
        if (session.WaitIdle()) {
            session.Client().List();
            result.ok = session.WaitIdle();
        }
    }
    result.seconds = Since(timer);
    result.bytes = session.Client().BytesTransferred;
    entries = session.Client().Files->Count() + session.Client().Directories->Count();
    return result;
}

// ------------------------------------------------------------------ the comparison

struct Row {
    std::string name;
    std::vector<double> ours, curl;
    int64_t bytes = 0;
    bool failed = false;

    static double Median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t mid = values.size() / 2;
        return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    }
    // curl's time over ours: for equal work, our throughput over curl's.
    double Ratio() const
    {
        const double ours = Median(this->ours);
        return failed || ours <= 0 ? 0 : Median(curl) / ours;
    }
    // The lowest and highest ratio of a single run.
    std::pair<double, double> Spread() const
    {
        double low = 0, high = 0;
        for (size_t i = 0; i < ours.size() && i < curl.size(); ++i) {
            const double ratio = ours[i] > 0 ? curl[i] / ours[i] : 0;
            low = i == 0 ? ratio : std::min(low, ratio);
            high = i == 0 ? ratio : std::max(high, ratio);
        }
        return {low, high};
    }
    std::string SpreadText() const
    {
        const auto [low, high] = Spread();
        char text[64];
        std::snprintf(text, sizeof text, "%.2f-%.2f", low, high);
        return text;
    }
    void Add(const Measured& our, const CurlResult& theirs)
    {
        failed = failed || !our.ok || !theirs.ok;
        ours.push_back(our.seconds);
        curl.push_back(theirs.seconds);
        std::printf("  %-9s run %zu: ours %8.3f s%s  curl %8.3f s%s\n", name.c_str(), ours.size(), our.seconds,
                    our.ok ? "" : " (FAILED)", theirs.seconds, theirs.ok ? "" : " (FAILED)");
        std::fflush(stdout);
    }
};

double MBps(int64_t bytes, double seconds) { return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0; }

void PrintRow(const Row& row)
{
    const double ours = Row::Median(row.ours), curl = Row::Median(row.curl);
    std::printf("%-22s %9.3f %10.1f %9.3f %10.1f %7.2f %11s%s\n", row.name.c_str(), ours, MBps(row.bytes, ours), curl,
                MBps(row.bytes, curl), row.Ratio(), row.SpreadText().c_str(), row.failed ? "  FAILED" : "");
}

bool Matches(const char* what, int64_t got, int64_t expected)
{
    if (got == expected)
        return true;
    std::fprintf(stderr, "%s: %lld bytes, expected %lld\n", what, static_cast<long long>(got),
                 static_cast<long long>(expected));
    return false;
}

void RemoveLocal(const std::string& path)
{
    if (!path.empty())
        QFile::remove(QString::fromStdString(path));
}

class Benchmark {
public:
    Benchmark(const Options& options, const Target& target, const QTemporaryDir& work)
        : options_(options), target_(target), work_(work), size_(options.sizeMb * kMiB)
    {
    }

    int Run()
    {
        // Without a file of its own the download fetches what curl stored, so
        // the uploads come first then.
        const bool uploadFirst = target_.downloadPath.empty();
        Row upload = uploadFirst ? Uploads() : Row{};
        Row download = Downloads();
        if (!uploadFirst)
            upload = Uploads();
        Row list = Listings();
        std::printf("\n%-22s %9s %10s %9s %10s %7s %11s\n", "measurement (median)", "ours_s", "ours_MB/s", "curl_s",
                    "curl_MB/s", "ratio", "low-high");
        PrintRow(download);
        PrintRow(upload);
        if (!target_.listDir.empty()) {
            PrintRow(list);
            std::printf("listing: %lld entries, %lld bytes; peak memory during our listing %.1f MiB%s\n",
                        static_cast<long long>(listEntries_), static_cast<long long>(list.bytes),
                        static_cast<double>(listPeakKb_) / 1024, exactListPeak_ ? "" : " (process peak so far)");
            ProfileListing(Row::Median(list.ours));
        }
        const int64_t peakMb = (memory_.ProcessPeakKb() + 1023) / 1024;
        std::printf("process peak memory %lld MiB\n", static_cast<long long>(peakMb));
        std::printf("download_ratio=%.2f upload_ratio=%.2f list_ratio=%s peak_mb=%lld download_spread=%s "
                    "upload_spread=%s list_spread=%s\n",
                    download.Ratio(), upload.Ratio(),
                    target_.listDir.empty() ? "n/a" : QByteArray::number(list.Ratio(), 'f', 2).constData(),
                    static_cast<long long>(peakMb), download.SpreadText().c_str(), upload.SpreadText().c_str(),
                    target_.listDir.empty() ? "n/a" : list.SpreadText().c_str());
        return download.failed || upload.failed || list.failed ? 1 : 0;
    }

private:
    std::string LocalCopy(const char* name) const { return work_.filePath(QString::fromUtf8(name)).toStdString(); }

    Row Downloads()
    {
        Row row{"download " + std::to_string(options_.sizeMb) + " MiB", {}, {}, size_, false};
        const std::string remote =
            target_.downloadPath.empty() ? RemoteJoin(target_.uploadDir, "bench_curl.bin") : target_.downloadPath;
        const std::string ours = LocalCopy("skiff.bin"), theirs = LocalCopy("curl.bin");
        for (int run = 0; run < options_.runs; ++run) {
            Measured our = OurDownload(target_, remote, ours);
            our.ok = our.ok && Matches("our download", LocalSize(ours), size_);
            RemoveLocal(ours);
            CurlResult curl = RunCurl(target_, {"-o", QString::fromStdString(theirs),
                                                QString::fromStdString(FtpUrl(target_, remote))}, "size_download");
            curl.ok = curl.ok && Matches("curl download", LocalSize(theirs), size_);
            RemoveLocal(theirs);
            row.Add(our, curl);
        }
        return row;
    }

    // The size an upload left on the server, when its folder is on this machine.
    bool Stored(const char* what, const std::string& name, int64_t reported)
    {
        if (target_.localUploadDir.empty())
            return Matches(what, reported, size_);
        const std::string path = target_.localUploadDir + '/' + name;
        return Matches(what, LocalSize(path), size_);
    }

    Row Uploads()
    {
        Row row{"upload " + std::to_string(options_.sizeMb) + " MiB", {}, {}, size_, false};
        const QString source = QString::fromStdString(target_.localSource);
        for (int run = 0; run < options_.runs; ++run) {
            ClearUploads();
            Measured our = OurUpload(target_, target_.localSource, RemoteJoin(target_.uploadDir, "bench_skiff.bin"));
            our.ok = our.ok && Stored("our upload", "bench_skiff.bin", our.bytes);
            CurlResult curl = RunCurl(target_, {"-T", source,
                                                QString::fromStdString(FtpUrl(target_, RemoteJoin(target_.uploadDir,
                                                                                                  "bench_curl.bin")))},
                                      "size_upload");
            curl.ok = curl.ok && Stored("curl upload", "bench_curl.bin", curl.bytes);
            row.Add(our, curl);
        }
        // curl's copy stays for a download that has no file of its own.
        RemoveLocal(target_.localUploadDir.empty() ? "" : target_.localUploadDir + "/bench_skiff.bin");
        return row;
    }

    // On our own server the stored copies are removed between runs, so that
    // every run creates its file; elsewhere STOR replaces them.
    void ClearUploads()
    {
        if (target_.localUploadDir.empty())
            return;
        RemoveLocal(target_.localUploadDir + "/bench_skiff.bin");
        RemoveLocal(target_.localUploadDir + "/bench_curl.bin");
    }

    Row Listings()
    {
        Row row{"list " + std::to_string(options_.entries) + " entries", {}, {}, 0, false};
        if (target_.listDir.empty())
            return row;
        const std::string url = FtpUrl(target_, RemoteJoin(target_.listDir, ""));
        for (int run = 0; run < options_.runs; ++run) {
            exactListPeak_ = memory_.StartWindow();
            Measured our = OurListing(target_, target_.listDir, listEntries_);
            listPeakKb_ = std::max(listPeakKb_, memory_.WindowKb());
            our.ok = our.ok && (target_.localUploadDir.empty() || Matches("our listing entries", listEntries_,
                                                                           options_.entries));
            CurlResult curl = RunCurl(target_, {"-o", "/dev/null", QString::fromStdString(url)}, "size_download");
            row.bytes = curl.bytes;
            curl.ok = curl.ok && Matches("our listing bytes", our.bytes, curl.bytes);
            row.Add(our, curl);
        }
        return row;
    }

    // Where a listing's time goes apart from the network: the raw listing is
    // fetched once more and its steps are timed on their own, the cache file
    // (written after every server listing) among them.
    void ProfileListing(double wholeSeconds)
    {
        const std::string raw = LocalCopy("listing.txt");
        const std::string url = FtpUrl(target_, RemoteJoin(target_.listDir, ""));
        if (!RunCurl(target_, {"-o", QString::fromStdString(raw), QString::fromStdString(url)}, "size_download").ok)
            return;
        QFile file(QString::fromStdString(raw));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray text = file.readAll();
        QElapsedTimer timer;
        timer.start();
        std::vector<lb::TListEntry> entries;
        lb::TListParseState state;
        // curl may hand the lines over with LF alone.
        qsizetype start = 0;
        for (qsizetype end = text.indexOf('\n'); end >= 0; start = end + 1, end = text.indexOf('\n', start)) {
            const qsizetype length = end > start && text[end - 1] == '\r' ? end - 1 - start : end - start;
            lb::TListEntry entry;
            if (lb::ParseListLine(lb::ftpstUNIX, std::string(text.constData() + start, size_t(length)), state, entry))
                entries.push_back(std::move(entry));
        }
        const double parse = Since(timer);
        timer.restart();
        lb::TSkiffFileInfoList files, folders;
        for (const lb::TListEntry& entry : entries)
            (entry.IsFolder ? folders : files)
                .Add(entry.Name, entry.Attributes, entry.Date, entry.Size, entry.Link, entry.Owner, entry.Group, "");
        const double fill = Since(timer);
        const std::string cacheName = lb::GetCacheFileName("bench", "anonymous", "/profile", 21, false);
        timer.restart();
        lb::SaveListingCache(cacheName, files);
        lb::SaveListingCache(lb::GetCacheFileName("bench", "anonymous", "/profile", 21, true), folders);
        const double save = Since(timer);
        timer.restart();
        lb::TSkiffFileInfoList loaded;
        lb::LoadListingCache(cacheName, loaded, 0);
        const double load = Since(timer);
        std::printf("listing profile (median whole listing %.3f s, %zu entries): split+parse %.3f s, entry lists "
                    "%.3f s, cache write %.3f s (%lld bytes), cache read %.3f s; the rest is the network, the event "
                    "loop and the reports\n",
                    wholeSeconds, entries.size(), parse, fill, save, static_cast<long long>(LocalSize(cacheName)), load);
        RemoveLocal(raw);
    }

    const Options& options_;
    const Target& target_;
    const QTemporaryDir& work_;
    const int64_t size_;
    PeakTracker memory_;
    int64_t listEntries_ = 0;
    int64_t listPeakKb_ = 0;
    bool exactListPeak_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options)
        return 2;
    // The client must not touch the user's settings or listing cache.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    qputenv("LANTERNBAY_HOME", work.filePath(QStringLiteral("home")).toUtf8());
    Target target;
#ifdef LB_BENCH_HAVE_VSFTPD
    std::unique_ptr<lb::test::VsftpdServer> server;
    if (options->host.empty() && !(server = StartFixture(*options, target)))
        return 1;
#else
    if (options->host.empty()) {
        std::fprintf(stderr, "built without the vsftpd fixture (tests off): give --host\n");
        return 2;
    }
#endif
    if (!options->host.empty() && !UseExternalServer(*options, work, target))
        return 1;
    std::printf("%d runs per measurement\n", options->runs);
    return Benchmark(*options, target, work).Run();
}
