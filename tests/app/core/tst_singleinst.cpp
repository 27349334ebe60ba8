/*
 * Checks the guard that lets one copy run per user and settings folder. The first copy listens on
 * a local socket name; a later copy's AllowStart sends its parameters and then a restore message
 * to that name, and the one-byte answers decide whether it may start. The tests go from the plain
 * name and buffer functions, through guards and hand-made peers in this process, to real probe
 * processes reporting through Reports. The first copy must have called AllowStart before a second
 * one tries, and this thread's event loop must run for it to answer.
 */
#include "app/core/USingleInst.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>

using sv::app::TGuardMessage;
using sv::app::TMySingleInst;
using sv::app::TSingleInst;

namespace {

// Upper limit for a wait, reached only when something has gone wrong; the waits normally end as
// soon as the awaited signal arrives.
constexpr int kWaitMs = 20000;

// A running copy that notes every message reaching FilterMessage as
// "<kind><+ handled|- not><answer>": C copy-data, R registered, ? other.
class RecordingGuard : public TMySingleInst
{
public:
    using TMySingleInst::TMySingleInst;

    QStringList trace;
    QStringList parameters;
    int foreground = 0;

    // Kept separate from construction so that a test can leave OnParameter unassigned and check
    // that the hand-over still succeeds.
    void listenForParameters()
    {
        OnParameter = [this](const QString &p) { parameters.append(p); };
    }
    void countForeground()
    {
        QObject::connect(this, &TSingleInst::foregroundRequested, this, [this] { ++foreground; });
    }

    bool FilterMessage(TGuardMessage &message) override
    {
        // The base class has to run first, because it fills in message.result. "C+0" therefore
        // reads as copy-data that was handled but answered with 0.
        const bool handled = TMySingleInst::FilterMessage(message);
        const QChar kind = message.kind == TGuardMessage::CopyData     ? u'C'
                           : message.kind == TGuardMessage::Registered ? u'R'
                                                                       : u'?';
        trace.append(QString(kind) + (handled ? u'+' : u'-') + QString::number(message.result));
        return handled;
    }
};

// A copy of some other build whose identifier is not ours.
class ForeignIdGuard : public TMySingleInst
{
public:
    using TMySingleInst::TMySingleInst;
    quint32 CopyDataId() const override { return 0x12345678u; }
};

// The frame as the wire carries it, written out by hand rather than with the
// guard's own encoder so a fault there shows.
QByteArray frame(quint8 kind, quint32 id, const QByteArray &data)
{
    // One byte of kind, then the identifier and the data size as big-endian 32-bit words, then the
    // data. The header is 9 bytes with the size at offset 5, so three bytes of data make a 12-byte
    // frame.
    QByteArray out(1, char(kind));
    char word[4];
    qToBigEndian(id, word);
    out.append(word, 4);
    qToBigEndian(quint32(data.size()), word);
    out.append(word, 4);
    return out + data;
}

const QByteArray kRestore("USINGLEINST_ENSURERESTORE");

// The worker fills in allowed and serving, so they mean something only when finished is true;
// tests check that first.
struct NewCopyResult
{
    bool finished = false;
    bool allowed = false;
    bool serving = false;
};

// Runs a new copy's AllowStart on a worker thread, as a second process would,
// while this thread's event loop lets the first copy (or a fake) answer.
NewCopyResult runNewCopy(const std::function<std::unique_ptr<TSingleInst>()> &make)
{
    NewCopyResult result;
    std::unique_ptr<QThread> thread(QThread::create([&result, &make] {
        // Built and destroyed inside the worker, so its socket objects belong to that thread.
        // IsServing has to be read here too, because the guard is gone once the thread ends.
        const std::unique_ptr<TSingleInst> guard = make();
        result.allowed = guard->AllowStart();
        result.serving = guard->IsServing();
    }));
    QEventLoop loop;
    // Connected before the thread starts, so a very quick finish cannot be missed.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    result.finished = thread->isFinished();
    // The worker holds references to result and make, and a QThread must not be destroyed while it
    // runs. After a timeout the thread is therefore still waited for, but finished stays false and
    // the test fails.
    if (!result.finished)
        thread->wait();
    return result;
}

// Collects the probe processes' report lines, one list per connection in the
// order the probes connected.
class Reports
{
public:
    Reports()
    {
        // Together with the process id this gives a new name for each Reports object, even within
        // one run. removeServer then clears a socket file that an earlier process with the same id
        // may have left.
        static int counter = 0;
        const QString name =
            QStringLiteral("sv-probe-report-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        QLocalServer::removeServer(name);
        m_server.listen(name);
        QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied. The
            // index is fixed on connecting and is the number that tests pass to line() and send().
            while (QLocalSocket *s = m_server.nextPendingConnection()) {
                const int index = int(m_sockets.size());
                m_sockets.append(s);
                m_lines.append(QStringList());
                // Holds an unfinished line between reads: "star" followed by "ted\n" is stored
                // once, as "started". It is shared so that it lives as long as the connected
                // lambda.
                auto pending = std::make_shared<QByteArray>();
                QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, index, pending] {
                    *pending += s->readAll();
                    qsizetype end;
                    while ((end = pending->indexOf('\n')) >= 0) {
                        m_lines[index].append(QString::fromUtf8(pending->left(end)));
                        pending->remove(0, end + 1);
                    }
                    if (m_wake)
                        m_wake();
                });
            }
        });
    }

    QString name() const { return m_server.serverName(); }
    QStringList lines(int connection) const
    {
        // A connection that does not exist yet reads as having no lines, so a test can wait for
        // probe 1 before that probe has connected.
        return connection < m_lines.size() ? m_lines[connection] : QStringList();
    }
    // The first line of that connection starting with `prefix`, or empty.
    QString line(int connection, const QString &prefix) const
    {
        for (const QString &l : lines(connection)) {
            if (l.startsWith(prefix))
                return l;
        }
        return {};
    }
    // Returns at once if the line is already there. Otherwise it runs an event loop that the
    // readyRead handler can end through m_wake, or the timer after kWaitMs.
    bool waitForLine(int connection, const QString &prefix)
    {
        if (!line(connection, prefix).isEmpty())
            return true;
        QEventLoop loop;
        m_wake = [&] {
            if (!line(connection, prefix).isEmpty())
                loop.quit();
        };
        QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        // The callback refers to the local loop, so it must be cleared before returning. The line
        // is then looked up again, because the timer may have been what ended the loop.
        m_wake = nullptr;
        return !line(connection, prefix).isEmpty();
    }
    // The index is not checked, so call this only after a line from that connection has been seen.
    void send(int connection, const QByteArray &command)
    {
        m_sockets[connection]->write(command + '\n');
        m_sockets[connection]->flush();
    }

private:
    QLocalServer m_server;
    QList<QLocalSocket *> m_sockets;
    QList<QStringList> m_lines;
    std::function<void()> m_wake;
};

QString probePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/sv_guard_probe");
}

// The probe learns where to report from its environment, so its command line holds exactly the
// arguments given. The caller has to keep the returned object, since destroying a QProcess kills a
// process that is still running.
std::unique_ptr<QProcess> startProbe(const Reports &reports, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SV_PROBE_REPORT"), reports.name());
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(probePath(), arguments);
    return process;
}

bool waitForExit(QProcess &process)
{
    // If the process has already ended, the signal is past and a spy created now would wait in
    // vain.
    if (process.state() == QProcess::NotRunning)
        return true;
    QSignalSpy finished(&process, &QProcess::finished);
    // Unlike QProcess::waitForFinished, this wait runs the event loop, which a guard in this
    // process needs to answer the probe.
    return finished.wait(kWaitMs);
}

} // namespace

class TestSingleInst : public QObject
{
    Q_OBJECT

private slots:
    void names();
    void serverName_data();
    void serverName();
    void parameterBuffer_data();
    void parameterBuffer();
    void splitParameterBuffer_data();
    void splitParameterBuffer();

    void handOver_data();
    void handOver();
    void receiver_data();
    void receiver();
    void senderWire_data();
    void senderWire();
    void settingsFolders_data();
    void settingsFolders();

    void secondCopyProcess_data();
    void secondCopyProcess();
    void staleSocketOfCrashedCopy();
    void restartWhileOldCopyIsClosing();

private:
    QTemporaryDir m_root;
    // Gives each request a fresh folder. The folder is part of the server name, so guards of
    // different tests and rows cannot reach each other.
    int m_folderCount = 0;
    QString newFolder()
    {
        const QString path = m_root.filePath(QStringLiteral("profile%1").arg(++m_folderCount));
        QDir().mkpath(path);
        return path;
    }
};

void TestSingleInst::names()
{
    TSingleInst base;
    QCOMPARE(base.MainWindowClassName(), QStringLiteral("SingleInst.MainWdw"));
    QCOMPARE(base.CopyDataId(), 0u);

    TMySingleInst mine;
    const QString cls = mine.MainWindowClassName();
    QVERIFY(cls.startsWith(QStringLiteral("Skyvane.5.{")));
    // The fixed start "Skyvane.5." is 10 characters long. The remaining 38 are the two braces and
    // 36 characters between them.
    QCOMPARE(cls.mid(10).size(), 38);
    QVERIFY(cls.endsWith(u'}'));
    QVERIFY(mine.CopyDataId() != 0u);
    // The server name is the class name plus the scope, short enough for a
    // Unix socket path in the temporary folder.
    QVERIFY(mine.ServerName().startsWith(cls + u'.'));
    // The 17 extra characters are the dot and a scope of 16 characters, whatever the length of the
    // user name or folder path.
    QCOMPARE(mine.ServerName().size(), cls.size() + 17);
}

void TestSingleInst::serverName_data()
{
    QTest::addColumn<QString>("userA");
    QTest::addColumn<QString>("folderA");
    QTest::addColumn<QString>("userB");
    QTest::addColumn<QString>("folderB");
    QTest::addColumn<bool>("same");

    const QString dir = m_root.path();
    QTest::newRow("same user, no folder") << "ann"
                                          << ""
                                          << "ann"
                                          << "" << true;
    QTest::newRow("other user") << "ann"
                                << ""
                                << "bob"
                                << "" << false;
    QTest::newRow("folder vs none") << "ann" << dir << "ann"
                                    << "" << false;
    QTest::newRow("other folder") << "ann" << dir + "/a"
                                  << "ann" << dir + "/b" << false;
    // Neither folder is created by this test, so the two spellings must be brought together from
    // the path text alone.
    QTest::newRow("same folder, other spelling") << "ann" << dir + "/a"
                                                 << "ann" << dir + "/x/../a/" << true;
    QTest::newRow("same folder, other user") << "ann" << dir << "bob" << dir << false;
}

void TestSingleInst::serverName()
{
    QFETCH(QString, userA);
    QFETCH(QString, folderA);
    QFETCH(QString, userB);
    QFETCH(QString, folderB);
    QFETCH(bool, same);
    const QString cls = QStringLiteral("C");
    // The class name is held constant, so a difference can come only from the user or the folder.
    QCOMPARE(TSingleInst::ServerNameFor(cls, userA, folderA) == TSingleInst::ServerNameFor(cls, userB, folderB), same);
}

void TestSingleInst::parameterBuffer_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QByteArray>("buffer");

    // Each parameter ends with a zero and one more zero closes the list, so an empty list is a
    // single zero. The lengths are given explicitly because a plain literal would stop at its
    // first embedded zero.
    QTest::newRow("none") << QStringList() << QByteArray("\0", 1);
    QTest::newRow("two") << QStringList{"a", "bc"} << QByteArray("a\0bc\0\0", 6);
    QTest::newRow("non-ASCII as UTF-8") << QStringList{QStringLiteral("\u00dc")} << QByteArray("\xc3\x9c\0\0", 4);
}

void TestSingleInst::parameterBuffer()
{
    QFETCH(QStringList, parameters);
    QFETCH(QByteArray, buffer);
    QCOMPARE(TSingleInst::ParameterBuffer(parameters), buffer);
}

void TestSingleInst::splitParameterBuffer_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("two") << QByteArray("a\0bc\0\0", 6) << QStringList{"a", "bc"};
    // An empty string looks just like the closing zero, so "b" is lost. An empty parameter
    // therefore cuts off whatever follows it.
    QTest::newRow("empty string ends the list") << QByteArray("a\0\0b\0\0", 6) << QStringList{"a"};
    // The end of the data also ends the last string and the list, so a buffer without its closing
    // zeros still yields both parameters.
    QTest::newRow("closing zeros missing") << QByteArray("a\0b", 3) << QStringList{"a", "b"};
    QTest::newRow("only the end") << QByteArray("\0", 1) << QStringList();
    QTest::newRow("nothing") << QByteArray() << QStringList();
}

void TestSingleInst::splitParameterBuffer()
{
    QFETCH(QByteArray, buffer);
    QFETCH(QStringList, parameters);
    QCOMPARE(TSingleInst::SplitParameterBuffer(buffer), parameters);
}

void TestSingleInst::handOver_data()
{
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("foreignId");
    QTest::addColumn<bool>("assignOnParameter");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<int>("foreground");
    QTest::addColumn<QStringList>("trace");

    // With nothing to pass on, no copy-data message is sent and the restore message alone decides.
    QTest::newRow("no parameters: restore only")
        << QStringList() << false << true << false << QStringList() << 1 << QStringList{"R+1"};
    const QStringList params{"--meet", "12", "Floor Final", QStringLiteral("\u00dcbung")};
    QTest::newRow("parameters accepted") << params << false << true << false << params << 1
                                         << QStringList{"C+1", "R+1"};
    QTest::newRow("parameters accepted, OnParameter unassigned")
        << QStringList{"x"} << false << false << false << QStringList() << 1 << QStringList{"C+1", "R+1"};
    QTest::newRow("empty parameter ends the list")
        << QStringList{"a", "", "b"} << false << true << false << QStringList{"a"} << 1 << QStringList{"C+1", "R+1"};
    // An answer of 0 to the parameters means the other copy did not take them. The new copy then
    // sends no restore message, so the trace ends after "C+0" and nothing comes to the foreground.
    QTest::newRow("foreign identifier: answered 0, swallowed, new copy starts")
        << QStringList{"x"} << true << true << true << QStringList() << 0 << QStringList{"C+0"};
}

void TestSingleInst::handOver()
{
    QFETCH(QStringList, parameters);
    QFETCH(bool, foreignId);
    QFETCH(bool, assignOnParameter);
    QFETCH(bool, allowed);
    QFETCH(QStringList, received);
    QFETCH(int, foreground);
    QFETCH(QStringList, trace);

    const QString folder = newFolder();
    RecordingGuard first(folder);
    first.countForeground();
    if (assignOnParameter)
        first.listenForParameters();
    QVERIFY(first.AllowStart());
    QVERIFY(first.IsServing());

    // The lambda runs on the worker thread, so the second guard is created there while the first
    // one answers from this thread.
    const NewCopyResult second = runNewCopy([&]() -> std::unique_ptr<TSingleInst> {
        if (foreignId)
            return std::make_unique<ForeignIdGuard>(folder, parameters);
        return std::make_unique<TMySingleInst>(folder, parameters);
    });
    QVERIFY(second.finished);
    QCOMPARE(second.allowed, allowed);
    QVERIFY(!second.serving); // the first copy keeps the name
    QCOMPARE(first.trace, trace);
    QCOMPARE(first.parameters, received);
    QCOMPARE(first.foreground, foreground);
    QVERIFY(first.IsServing());
}

void TestSingleInst::receiver_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QStringList>("trace");
    QTest::addColumn<int>("foreground");

    const quint32 id = TMySingleInst::ProductCopyDataId;
    const QByteArray params = frame(1, id, QByteArray("a\0\0", 3));
    const QByteArray restore = frame(2, 0, kRestore);

    QTest::newRow("ensure-restore") << QByteArrayList{restore} << QByteArray("\1", 1) << false << QStringList{"R+1"}
                                    << 1;
    // Only the known text is handled. Another registered message still gets its answer byte, 0, so
    // the sender is not left waiting.
    QTest::newRow("other registered message")
        << QByteArrayList{frame(2, 0, "USINGLEINST_OTHER")} << QByteArray("\0", 1) << false << QStringList{"R-0"} << 0;
    QTest::newRow("unknown kind") << QByteArrayList{frame(7, id, "x")} << QByteArray("\0", 1) << false
                                  << QStringList{"?-0"} << 0;
    QTest::newRow("foreign identifier") << QByteArrayList{frame(1, 99, QByteArray("a\0\0", 3))} << QByteArray("\0", 1)
                                        << false << QStringList{"C+0"} << 0;
    // Cuts the 12-byte frame inside the identifier and again after the first data byte, giving
    // pieces of 3, 7 and 2 bytes. No piece is a message by itself, and only one answer may come
    // back.
    QTest::newRow("frame in three pieces") << QByteArrayList{params.left(3), params.mid(3, 7), params.mid(10)}
                                           << QByteArray("\1", 1) << false << QStringList{"C+1"} << 0;
    QTest::newRow("two frames in one write")
        << QByteArrayList{params + restore} << QByteArray("\1\1", 2) << false << QStringList{"C+1", "R+1"} << 1;
    QByteArray oversized = frame(1, id, QByteArray());
    // Overwrites the size word at offset 5 with one more than the limit. No data follows, so the
    // connection has to be dropped on the header alone, without an answer.
    qToBigEndian(TGuardMessage::MaxDataSize + 1, oversized.data() + 5);
    QTest::newRow("oversized frame drops the connection")
        << QByteArrayList{oversized} << QByteArray() << true << QStringList() << 0;
}

void TestSingleInst::receiver()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QByteArray, answers);
    QFETCH(bool, dropped);
    QFETCH(QStringList, trace);
    QFETCH(int, foreground);

    RecordingGuard first(newFolder());
    first.countForeground();
    first.listenForParameters();
    QVERIFY(first.AllowStart());

    // A raw client on this thread: every wait below runs the event loop, so
    // the guard answers meanwhile.
    QLocalSocket client;
    client.connectToServer(first.ServerName());
    QVERIFY(client.waitForConnected(kWaitMs));
    // The spies are set up before anything is written, so an early answer or disconnect is
    // recorded.
    QSignalSpy readable(&client, &QLocalSocket::readyRead);
    QSignalSpy closed(&client, &QLocalSocket::disconnected);
    QSignalSpy written(&client, &QLocalSocket::bytesWritten);
    for (const QByteArray &piece : writes) {
        // Cleared for each piece, so the check below cannot be satisfied by the previous write.
        // The signal may already arrive during write(), hence the test for an empty spy before
        // waiting.
        written.clear();
        client.write(piece);
        // One piece at a time reaches the guard before the next is sent.
        QVERIFY(!written.isEmpty() || written.wait(kWaitMs));
        QCoreApplication::processEvents();
    }
    QByteArray got;
    // Stops when enough bytes have arrived or the connection is lost. A row that expects no answer
    // skips the loop and relies on the disconnect check below.
    while (got.size() < answers.size() && client.state() == QLocalSocket::ConnectedState) {
        if (client.bytesAvailable() == 0)
            QVERIFY(readable.wait(kWaitMs));
        got += client.readAll();
    }
    if (dropped && client.state() == QLocalSocket::ConnectedState)
        QVERIFY(closed.wait(kWaitMs));
    // Picks up surplus bytes that have arrived as well, so a guard answering twice fails the
    // comparison.
    got += client.readAll();

    QCOMPARE(got, answers);
    QCOMPARE(client.state() != QLocalSocket::ConnectedState, dropped);
    QCOMPARE(first.trace, trace);
    QCOMPARE(first.foreground, foreground);
    if (trace.contains(QStringLiteral("C+1")))
        QCOMPARE(first.parameters, QStringList{"a"});
    else
        QVERIFY(first.parameters.isEmpty());
}

void TestSingleInst::senderWire_data()
{
    QTest::addColumn<QStringList>("parameters");
    // What the fake running copy does with each frame in turn: an answer
    // byte, -1 to stay silent, -2 to close the connection.
    QTest::addColumn<QList<int>>("script");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QByteArrayList>("frames");

    // Header of 9 bytes with size 6, then 6 bytes of data, 15 in all. The literal is split because
    // a hex escape takes in every hex digit after it: "\x06a" would be read as one escape.
    const QByteArray params("\x01"
                            "SVG1"
                            "\x00\x00\x00\x06"
                            "a\0bc\0\0",
                            15);
    // Kind 2 with identifier 0. The size 0x19 is 25, the length of the restore text.
    const QByteArray restore = QByteArray("\x02\0\0\0\0\0\0\0\x19", 9) + kRestore;

    QTest::newRow("parameters accepted, then restore")
        << QStringList{"a", "bc"} << QList<int>{1, 1} << false << QByteArrayList{params, restore};
    QTest::newRow("parameters refused: no restore, new copy starts")
        << QStringList{"a", "bc"} << QList<int>{0} << true << QByteArrayList{params};
    QTest::newRow("no parameters: restore only") << QStringList() << QList<int>{1} << false << QByteArrayList{restore};
    // For the restore message any answer proves that the other copy is alive, so even 0 keeps the
    // new copy from starting. For parameters, 0 means refusal and the new copy starts.
    QTest::newRow("restore answered 0: running copy is alive")
        << QStringList() << QList<int>{0} << false << QByteArrayList{restore};
    QTest::newRow("hung on parameters: new copy starts")
        << QStringList{"a", "bc"} << QList<int>{-1} << true << QByteArrayList{params};
    QTest::newRow("hung on restore: new copy starts")
        << QStringList() << QList<int>{-1} << true << QByteArrayList{restore};
    QTest::newRow("closed without answer: new copy starts")
        << QStringList{"a", "bc"} << QList<int>{-2} << true << QByteArrayList{params};
}

void TestSingleInst::senderWire()
{
    QFETCH(QStringList, parameters);
    QFETCH(QList<int>, script);
    QFETCH(bool, allowed);
    QFETCH(QByteArrayList, frames);

    const QString folder = newFolder();
    // This temporary guard only supplies the name. It never calls AllowStart, so the name is free
    // for the fake server.
    const QString name = TMySingleInst(folder).ServerName();
    QLocalServer fake;
    QVERIFY(fake.listen(name));

    QByteArrayList got;
    QByteArray pending;
    QList<QLocalSocket *> held;
    QObject::connect(&fake, &QLocalServer::newConnection, [&] {
        QLocalSocket *s = fake.nextPendingConnection();
        held.append(s);
        QObject::connect(s, &QLocalSocket::readyRead, [&, s] {
            pending += s->readAll();
            // The size can be read only once the 9 header bytes are there. With size 6 the frame
            // is complete at 15 bytes; until then the handler returns and keeps what it has.
            while (pending.size() >= 9) {
                const qsizetype size = 9 + qFromBigEndian<quint32>(pending.constData() + 5);
                if (pending.size() < size)
                    return;
                got.append(pending.left(size));
                pending.remove(0, size);
                // The frame just stored picks its step, so the first frame uses script[0]. Frames
                // beyond the script get silence, which leaves the sender to run into its timeout.
                const int step = got.size() <= script.size() ? script[got.size() - 1] : -1;
                if (step == -2) {
                    s->disconnectFromServer();
                    return;
                }
                if (step >= 0) {
                    s->write(QByteArray(1, char(step)));
                    s->flush();
                }
            }
        });
    });

    const NewCopyResult second = runNewCopy([&]() -> std::unique_ptr<TSingleInst> {
        auto guard = std::make_unique<TMySingleInst>(folder, parameters);
        // Keeps the silent rows short: the new copy gives up after 300 ms, far below the limit in
        // runNewCopy.
        guard->SetTimeoutMs(300);
        return guard;
    });
    QVERIFY(second.finished);
    QCOMPARE(second.allowed, allowed);
    // The fake server holds the name throughout, so a copy that is allowed to start still does not
    // serve.
    QVERIFY(!second.serving);
    // Compares the frames byte for byte and in order, so an extra message, such as a restore after
    // refused parameters, fails too.
    QCOMPARE(got, frames);
}

void TestSingleInst::settingsFolders_data()
{
    QTest::addColumn<QString>("secondFolder");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("other folder runs beside") << QStringLiteral("other") << true;
    QTest::newRow("same folder, other spelling") << QStringLiteral("same/./") << false;
#ifdef Q_OS_UNIX
    QTest::newRow("link to the same folder") << QStringLiteral("link") << false;
#endif
}

void TestSingleInst::settingsFolders()
{
    QFETCH(QString, secondFolder);
    QFETCH(bool, allowed);

    const QString base = newFolder();
    const QString same = base + QStringLiteral("/same");
    // The folders and the link are made before the first guard, so that all the spellings lead to
    // something that exists.
    QVERIFY(QDir().mkpath(same));
    QVERIFY(QDir().mkpath(base + QStringLiteral("/other")));
    QVERIFY(QFile::link(same, base + QStringLiteral("/link")));

    RecordingGuard first(same);
    first.countForeground();
    QVERIFY(first.AllowStart());

    const QString folder = base + u'/' + secondFolder;
    const NewCopyResult second =
        runNewCopy([&]() -> std::unique_ptr<TSingleInst> { return std::make_unique<TMySingleInst>(folder); });
    QVERIFY(second.finished);
    QCOMPARE(second.allowed, allowed);
    // Beside the first copy the second one holds a name of its own.
    QCOMPARE(second.serving, allowed);
    // A refused copy must have brought the first one to the foreground once; a copy with its own
    // folder must leave it alone.
    QCOMPARE(first.foreground, allowed ? 0 : 1);
}

void TestSingleInst::secondCopyProcess_data()
{
    QTest::addColumn<QStringList>("parameters");

    QTest::newRow("no parameters") << QStringList();
    // "--meet" and "-x" look like options but must reach the first copy unchanged and in order,
    // like the other parameters.
    QTest::newRow("parameters, unknown options among them") << QStringList{"--meet", "12", "Vault Final", "-x"};
}

void TestSingleInst::secondCopyProcess()
{
    QFETCH(QStringList, parameters);

    const QString folder = newFolder();
    RecordingGuard first(folder);
    first.countForeground();
    first.listenForParameters();
    QVERIFY(first.AllowStart());

    Reports reports;
    // The program's own options come first, with the parameters under test after them. The first
    // copy is in this process and answers the probe while waitForExit runs the event loop.
    auto probe = startProbe(reports, QStringList{"--settings-dir", folder, "--windowed"} + parameters);
    QVERIFY(waitForExit(*probe));
    QCOMPARE(probe->exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe->exitCode(), 3);
    // The report may arrive after the process has ended, so it is waited for. Only then does the
    // absence of a "started" line mean anything.
    QVERIFY(reports.waitForLine(0, QStringLiteral("refused")));
    QVERIFY(reports.line(0, QStringLiteral("started")).isEmpty());

    // Only the parameters travel; the program's own options stay behind.
    QCOMPARE(first.parameters, parameters);
    QCOMPARE(first.foreground, 1);
    const QStringList trace = parameters.isEmpty() ? QStringList{"R+1"} : QStringList{"C+1", "R+1"};
    QCOMPARE(first.trace, trace);
}

void TestSingleInst::staleSocketOfCrashedCopy()
{
    const QString folder = newFolder();
    Reports reports;
    auto crashed = startProbe(reports, QStringList{"--settings-dir", folder});
    // The probe must hold the name before it is killed, or there would be nothing left behind to
    // take over.
    QVERIFY(reports.waitForLine(0, QStringLiteral("started serving")));
    crashed->kill();
    QVERIFY(waitForExit(*crashed));

    TMySingleInst guard(folder);
#ifdef Q_OS_UNIX
    // The killed copy could not remove its socket file.
    QVERIFY(QFile::exists(QDir::tempPath() + u'/' + guard.ServerName()));
#endif
    // The name is still there but nobody answers on it. The guard has to take it over and serve,
    // not treat the leftover as a running copy.
    QVERIFY(guard.AllowStart());
    QVERIFY(guard.IsServing());

    // And the name works again: the next copy hands over to this one.
    const NewCopyResult next =
        runNewCopy([&]() -> std::unique_ptr<TSingleInst> { return std::make_unique<TMySingleInst>(folder); });
    QVERIFY(next.finished);
    QVERIFY(!next.allowed);
}

void TestSingleInst::restartWhileOldCopyIsClosing()
{
    const QString folder = newFolder();
    const QString snapshots = newFolder();
    Reports reports;
    const QStringList arguments{"--settings-dir", folder,           "--monitors", "1920x1080+0+0", "--windowed",
                                "--start",        "--snapshot-dir", snapshots,    "some-parameter"};
    // This probe connects first and is connection 0. The copy it starts later reports as
    // connection 1.
    auto old = startProbe(reports, arguments);
    QVERIFY(reports.waitForLine(0, QStringLiteral("started serving")));

    // The old copy gives its name up, starts the new one and stays running.
    reports.send(0, "restart");
    QVERIFY(reports.waitForLine(0, QStringLiteral("restarting")));
    QVERIFY(reports.waitForLine(1, QStringLiteral("started")));
    // The new copy has started while the old process is still alive, so it was the name that was
    // released, not the process that ended.
    QCOMPARE(old->state(), QProcess::Running);

    const QString started = reports.line(1, QStringLiteral("started"));
    QVERIFY2(started.startsWith(QStringLiteral("started serving ")), qPrintable(started));
    // Compares what follows "started serving " in the two reports. It must differ, which shows
    // that the second line comes from another copy.
    QVERIFY(started.section(u' ', 2) != reports.line(0, QStringLiteral("started")).section(u' ', 2));
    QVERIFY(reports.line(1, QStringLiteral("refused")).isEmpty());
    // Same options, without the parameter.
    QCOMPARE(reports.line(1, QStringLiteral("options")), reports.line(0, QStringLiteral("options")));
    QVERIFY(!reports.line(1, QStringLiteral("options")).contains(QStringLiteral("some-parameter")));
    QVERIFY(reports.line(1, QStringLiteral("options")).contains(QStringLiteral("--start")));

    // The new copy, not the old one, is now the one a further start reaches.
    const NewCopyResult third =
        runNewCopy([&]() -> std::unique_ptr<TSingleInst> { return std::make_unique<TMySingleInst>(folder); });
    QVERIFY(third.finished);
    QVERIFY(!third.allowed);
    // The third copy's restore message must show up at the new copy, and the old one must report
    // nothing.
    QVERIFY(reports.waitForLine(1, QStringLiteral("foreground")));
    QVERIFY(reports.line(0, QStringLiteral("foreground")).isEmpty());

    reports.send(0, "quit");
    reports.send(1, "quit");
    // Only the old process is held by this test. The new one was started by the old one, so it is
    // told to quit but cannot be waited for here.
    QVERIFY(waitForExit(*old));
}

QTEST_GUILESS_MAIN(TestSingleInst)
#include "tst_singleinst.moc"
