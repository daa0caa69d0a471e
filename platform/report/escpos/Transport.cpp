#include "platform/report/escpos/Transport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace escpos {

namespace {

[[noreturn]] void fail(const QString& why) { throw std::runtime_error(why.toStdString()); }

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString during(int ms)
{
    return ms % 1000 == 0 ? QStringLiteral("%1 s").arg(ms / 1000) : QStringLiteral("%1 ms").arg(ms);
}

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int d) : fd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits for `events` on `fd` for at most `ms`; the events that came, 0 when none came in time.
short await(int fd, short events, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(deadline.remainingTime()));
        if (n >= 0)
            return n == 0 ? 0 : p.revents;
        if (errno != EINTR)
            fail(QStringLiteral("falha ao aguardar a impressora: %1").arg(systemText(errno)));
    }
}

int pendingError(int fd)
{
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    return error;
}

// What the other end does with the bytes, in the operator's words.
struct Peer {
    QString name; // "a impressora em 10.0.0.5:9100", "o dispositivo /dev/usb/lp0"
    bool socket;
};

[[noreturn]] void stopped(const Peer& peer, int error)
{
    if (error == EPIPE || error == ECONNRESET)
        fail(QStringLiteral("%1 fechou a conexão antes de receber o trabalho inteiro").arg(peer.name));
    fail(QStringLiteral("%1 parou de receber o trabalho (%2)").arg(peer.name, systemText(error)));
}

void writeAll(int fd, const QByteArray& job, int timeoutMs, const Peer& peer)
{
    qsizetype done = 0;
    while (done < job.size()) {
        const char* from = job.constData() + done;
        const std::size_t left = std::size_t(job.size() - done);
        // A peer that went away must be an error of this job, not a signal that ends the program.
        const ssize_t n = peer.socket ? ::send(fd, from, left, MSG_NOSIGNAL) : ::write(fd, from, left);
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const short events = await(fd, POLLOUT, timeoutMs);
            if (events == 0)
                fail(QStringLiteral("%1 parou de receber o trabalho: nada recebido em %2 (%3 de %4 bytes enviados)")
                         .arg(peer.name, during(timeoutMs))
                         .arg(done)
                         .arg(job.size()));
            if (peer.socket && (events & (POLLERR | POLLHUP))) {
                const int error = pendingError(fd);
                stopped(peer, error ? error : EPIPE);
            }
        } else {
            stopped(peer, n < 0 ? errno : EIO);
        }
    }
}

// A printer on a raw port reads to the end of the job, then closes its side. Until it has, the
// job may still be lost: a printer that closes early resets the connection instead.
void awaitClose(int fd, int timeoutMs, const Peer& peer)
{
    const auto silent = [&] {
        fail(QStringLiteral("%1 não confirmou o fim do trabalho em %2").arg(peer.name, during(timeoutMs)));
    };
    char answer[512];
    for (;;) {
        if (await(fd, POLLIN, timeoutMs) == 0)
            silent();
        const ssize_t n = ::recv(fd, answer, sizeof answer, 0);
        if (n > 0)
            continue; // status bytes some printers send back; they are not looked at
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            stopped(peer, errno);
        break;
    }
    // Its close came before some of the job was acknowledged: those bytes were refused.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int unacknowledged = 0;
        const bool counted = ::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0;
        // Read after the count: a reset empties the queue it counts.
        if (const int error = pendingError(fd))
            stopped(peer, error);
        if (!counted || unacknowledged == 0)
            return;
        if (deadline.hasExpired())
            silent();
        ::usleep(5000);
    }
}

int connectTo(const Destination& to, int timeoutMs, const Peer& peer)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const QByteArray port = QByteArray::number(to.port);
    if (const int rc = ::getaddrinfo(to.host.toUtf8().constData(), port.constData(), &hints, &found))
        fail(QStringLiteral("o endereço da impressora %1 não foi encontrado (%2)")
                 .arg(to.describe(), QString::fromLocal8Bit(::gai_strerror(rc))));
    const std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, ::freeaddrinfo);

    int lastError = 0;
    bool answered = false;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Descriptor s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (s.fd < 0) {
            lastError = errno;
            continue;
        }
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                lastError = errno;
                answered = true;
                continue;
            }
            if (await(s.fd, POLLOUT, timeoutMs) == 0)
                continue;
            answered = true;
            if ((lastError = pendingError(s.fd)) != 0)
                continue;
        }
        const int fd = s.fd;
        s.fd = -1;
        return fd;
    }
    if (!answered)
        fail(QStringLiteral("%1 não respondeu em %2").arg(peer.name, during(timeoutMs)));
    if (lastError == ECONNREFUSED)
        fail(QStringLiteral("%1 recusou a conexão (nada escuta nessa porta)").arg(peer.name));
    fail(QStringLiteral("%1 não pôde ser alcançada (%2)").arg(peer.name, systemText(lastError)));
}

void sendToNetwork(const Destination& to, const QByteArray& job, int timeoutMs)
{
    const Peer peer{QStringLiteral("a impressora em %1").arg(to.describe()), true};
    Descriptor s(connectTo(to, timeoutMs, peer));
    writeAll(s.fd, job, timeoutMs, peer);
    if (::shutdown(s.fd, SHUT_WR) != 0)
        stopped(peer, pendingError(s.fd) ? pendingError(s.fd) : errno);
    awaitClose(s.fd, timeoutMs, peer);
}

void sendToDevice(const Destination& to, const QByteArray& job, int timeoutMs)
{
    const Peer peer{QStringLiteral("o dispositivo %1").arg(to.device), false};
    // Never blocking: a printer switched off must not hold the open, and a serial port must not
    // wait for a carrier.
    Descriptor d(::open(QFile::encodeName(to.device).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (d.fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            fail(QStringLiteral("%1 não existe (a impressora está ligada e conectada?)").arg(peer.name));
        if (error == EACCES || error == EPERM)
            fail(QStringLiteral("sem permissão para escrever em %1 (o usuário precisa pertencer ao grupo dono do "
                                "dispositivo, em geral lp)")
                     .arg(peer.name));
        if (error == ENXIO || error == ENODEV)
            fail(QStringLiteral("%1 não está conectado").arg(peer.name));
        fail(QStringLiteral("%1 não pôde ser aberto (%2)").arg(peer.name, systemText(error)));
    }
    // A path may name anything: a job is never written into a file or a pipe by mistake.
    struct stat info {};
    if (::fstat(d.fd, &info) != 0 || !S_ISCHR(info.st_mode))
        fail(QStringLiteral("%1 não é um dispositivo de impressora").arg(to.device));
    // On a serial port the line discipline would turn the raster's bytes into others.
    termios line{};
    if (::tcgetattr(d.fd, &line) == 0) {
        ::cfmakeraw(&line);
        if (::tcsetattr(d.fd, TCSANOW, &line) != 0)
            fail(QStringLiteral("%1 não aceitou o modo de transmissão direta (%2)").arg(peer.name, systemText(errno)));
    }
    writeAll(d.fd, job, timeoutMs, peer);
}

}

void sendJob(const Destination& to, const QByteArray& job, int timeoutMs)
{
    if (to.isNetwork())
        sendToNetwork(to, job, timeoutMs);
    else
        sendToDevice(to, job, timeoutMs);
}

}
