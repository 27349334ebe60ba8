#pragma once

// One copy of the program per user and settings folder.
//
//   // after the QApplication exists (it makes no window):
//   sv::app::TMySingleInst guard(options.settingsDir, options.parameters);
//   if (!guard.AllowStart())
//       return 0;                       // handed over: end without a window
//   // foregroundRequested: the main window, handed the guard, listens from
//   // its first step, so a start-up dialog comes forward too:
//   QObject::connect(&guard, &sv::app::TSingleInst::foregroundRequested,
//                    mainWindow, [&] { /* restore, show, raise, activate */ });
//   ...
//   guard.Release();                    // before starting a replacement copy
//
// The running copy listens on a local socket (a named pipe on Windows, a
// socket file in the temporary folder elsewhere) whose name plays the part of
// the main window's class name: `MainWindowClassName` plus a hash of the user
// and the settings folder, so separate profiles run side by side.
//
// Wire protocol, one connection per hand-over, frames sent one at a time by
// the new copy, each answered by one byte (1 handled/accepted, 0 not):
//   kind (1 byte) | id (4 bytes, big-endian) | size (4 bytes, big-endian) | data
//   kind 1 (CopyData):   id = CopyDataId, data = the parameter buffer: every
//                        parameter as UTF-8 plus a zero byte, one more zero
//   kind 2 (Registered): id = 0, data = the message name; the only one known
//                        is "USINGLEINST_ENSURERESTORE"
//
// The new copy waits for each answer at most TimeoutMs (5 s by default). A
// running copy that does not answer in time counts as not accepting, so a
// hung copy never keeps a new one from starting.
//
// AllowStart claims the name at once when no copy answers, so two copies
// started together cannot both miss each other. A socket file left by a
// crashed copy (nobody answers on it) is removed and the name claimed anew.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace sv::app {

// One message between two copies, as the receiving copy sees it.
struct TGuardMessage
{
    enum Kind : quint8 { CopyData = 1, Registered = 2 };

    quint8 kind = 0;
    quint32 id = 0;
    QByteArray data;
    // The answer byte sent back; set by whoever handles the message.
    quint8 result = 0;

    static constexpr int HeaderSize = 9;
    // Larger frames are never legitimate (a command line is far smaller); the
    // connection is dropped rather than buffering without bound.
    static constexpr quint32 MaxDataSize = 1024 * 1024;

    // Header and data as sent on the wire.
    QByteArray encode() const;
};

class TSingleInst : public QObject
{
    Q_OBJECT

public:
    // The registered message that asks the running copy to come to the front.
    static constexpr const char *EnsureRestoreMessage = "USINGLEINST_ENSURERESTORE";
    static constexpr int DefaultTimeoutMs = 5000;

    explicit TSingleInst(QObject *parent = nullptr);
    ~TSingleInst() override;

    // Part of the guard's name: copies with different settings folders never
    // meet. Empty means the default store. Set before AllowStart.
    void SetSettingsFolder(const QString &folder);
    QString SettingsFolder() const { return m_settingsFolder; }
    // What a new copy hands over to the running one (its command-line
    // parameters other than the program's own options).
    void SetParameters(const QStringList &parameters);
    QStringList Parameters() const { return m_parameters; }
    // How long a new copy waits for each answer of the running copy.
    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    int TimeoutMs() const { return m_timeoutMs; }

    // Called with each parameter another copy hands over; unassigned in the
    // product, which accepts and ignores them.
    std::function<void(const QString &)> OnParameter;

    // --- Overridable, in the order the base consults them ---------------------
    // "SingleInst.MainWdw" here; the product's own name in TMySingleInst.
    virtual QString MainWindowClassName() const;
    // The identifier a parameter message must carry to be accepted.
    virtual quint32 CopyDataId() const;
    // A connection to the running copy, or null when no copy answers.
    virtual std::unique_ptr<QLocalSocket> FindRunningInstance();
    // Sends the parameter buffer; true when the running copy answers 1.
    virtual bool PassParameters(QLocalSocket &w);
    // Receiving side: answers 1 and calls OnParameter for each parameter when
    // the identifier matches, otherwise answers 0.
    virtual void ReceiveParameters(TGuardMessage &message);
    // Receiving side: emits foregroundRequested, which the main window turns
    // into restore, show, raise and activate.
    virtual void BringToForeground();

    // --- Used by the program ---------------------------------------------------
    // True when this copy may start: no copy answers, or the running copy did
    // not accept the hand-over. When true and the name was free, this copy
    // now serves it (IsServing).
    bool AllowStart();
    // Hands this copy's parameters to the running copy w (none: accepted
    // without asking) and, when accepted, asks it to come to the front and
    // waits for that. True when the running copy took over; false when it
    // refused or did not answer in time.
    bool HandOverToRunningInstance(QLocalSocket &w);
    // Receiving side, for every message that arrives: true when it was the
    // guard's (a parameter message always is, answered by ReceiveParameters;
    // the ensure-restore message runs BringToForeground and is answered 1);
    // false for anything else, which is answered 0.
    virtual bool FilterMessage(TGuardMessage &message);

    // Whether this copy holds the guard's name.
    bool IsServing() const;
    // Gives the name up, so a replacement copy started next is not refused.
    void Release();

    // The local socket name: MainWindowClassName, ".", and 16 hex digits of a
    // hash of the user and the settings folder.
    QString ServerName() const;
    static QString ServerNameFor(const QString &className, const QString &user, const QString &settingsFolder);
    // The user the guard is per: USER or USERNAME, else the home folder.
    static QString CurrentUserName();
    // The settings folder as the guard compares it: absolute, cleaned,
    // symbolic links resolved when it exists (case folded on Windows).
    static QString NormalizedFolder(const QString &folder);

    // The parameter buffer and its reading (stops at the first empty string,
    // or at the end of the data when the closing zero is missing).
    static QByteArray ParameterBuffer(const QStringList &parameters);
    static QStringList SplitParameterBuffer(const QByteArray &buffer);

signals:
    void foregroundRequested();

protected:
    // Claims the name; false when it is taken (or cannot be had).
    bool Listen();
    // Sends one frame and waits for its answer byte; -1 on time-out, a
    // closed connection or a write failure.
    int SendMessage(QLocalSocket &w, const TGuardMessage &message) const;

private:
    void acceptConnections();

    QString m_settingsFolder;
    QStringList m_parameters;
    int m_timeoutMs = DefaultTimeoutMs;
    std::unique_ptr<QLocalServer> m_server;
};

// The product's guard: its own name and identifier.
class TMySingleInst : public TSingleInst
{
    Q_OBJECT

public:
    // "{...}" registry-style GUID, 38 characters; the same in every copy.
    static constexpr const char *Guid = "{6F3C2A91-4B7D-4E15-9A08-2D5C7E1B93F4}";
    static constexpr quint32 ProductCopyDataId = 0x53564731u; // "SVG1"

    explicit TMySingleInst(const QString &settingsFolder = {}, const QStringList &parameters = {},
                           QObject *parent = nullptr);

    // "Skyvane.5." + Guid
    QString MainWindowClassName() const override;
    quint32 CopyDataId() const override;
};

} // namespace sv::app
