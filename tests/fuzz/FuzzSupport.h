#pragma once

// Shared by the fuzz targets: the input as text, a scratch folder, and a
// check that aborts (so libFuzzer keeps the input) when an invariant breaks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sv::fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Files the code under test reads by path go here: a folder on a RAM disk
// when there is one, removed when the target exits.
inline const QTemporaryDir &scratch()
{
    static const QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/skyvane-fuzz-XXXXXX")
                                                             : QDir::tempPath() + QStringLiteral("/skyvane-fuzz-XXXXXX"));
    return dir;
}

inline QString writeScratch(const QString &name, const QByteArray &content)
{
    const QString path = scratch().filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "fuzz invariant broken: %s %s\n", what, qPrintable(detail));
    std::abort();
}

inline void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok)
        fail(what, detail);
}

} // namespace sv::fuzz
