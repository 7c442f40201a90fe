/*
 * Carries a signal from its handler into the event loop: the handler counts it and writes a byte
 * to one end of a socket pair, and a notifier on the other end reads it, sets the flag and exits
 * the loops.
 */
#include "platform/TerminationSignals.h"

#include "platform/TerminationFlag.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

int signalPipe[2] = {-1, -1};
bool requested = false;

// Only async-signal-safe work here: the event loop picks the byte up.
void onSignal(int) {
    NoteTerminationSignal();
    const char byte = 1;
    // The descriptor does not block, so a full buffer drops the byte; the unread ones still wake
    // the loop.
    [[maybe_unused]] ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void QuitOnTerminationSignals() {
    if (signalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte;
        [[maybe_unused]] ssize_t got = ::read(signalPipe[0], &byte, 1);
        requested = true;
        // Leaves every running loop, modal dialogs' included.
        QCoreApplication::exit(0);
    });
    // Handlers go in last, once the socket pair and notifier they depend on exist.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &action, nullptr);
}

bool TerminationRequested() {
    return requested;
}

} // namespace platform
