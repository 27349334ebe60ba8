// The update information file from the update folder (a download, so any
// bytes) and the versions in it.

#include "FuzzSupport.h"

#include "app/update/UpdateCore.h"

// Feeds one input to the update parser twice: the whole as an information file, and its text as
// the version to compare with. No exception is caught here, so whatever the bytes are, parsing has
// to return, and with a version that is not empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace sv::update;
    const QByteArray raw = sv::fuzz::bytes(data, size);
    const UpdateInfo info = ParseUpdateInfo(raw);
    sv::fuzz::check(!info.version.isEmpty(), "an empty version");

    const Version offered = ParseVersion(info.version);
    const Version mine = ParseVersion(QString::fromUtf8(raw));
    // Equal versions are newer in neither direction, so only both at once is wrong.
    sv::fuzz::check(!(IsNewerVersion(offered, mine) && IsNewerVersion(mine, offered)), "two versions each newer");
    sv::fuzz::check(!IsNewerVersion(offered, offered), "a version newer than itself");

    if (OffersUpdate(info, QStringLiteral("0.1.0"))) {
        sv::fuzz::check(!info.filename.contains(u'/') && !info.filename.contains(u'\\'),
                        "an offered installer in another folder", info.filename);
        const QUrl url = UpdateFileAddress(QStringLiteral("https://127.0.0.1/skyvane/files/"), info.filename);
        (void)IsAllowedUpdateAddress(url);
    }
    return 0;
}
