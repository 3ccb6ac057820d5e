/*
 * Supplies the machine's total memory in bytes and the share of it still available, as two
 * functions that read afresh at each call and keep no state between calls. The total comes from
 * sysconf, with /proc/meminfo as the fallback; the percentage comes from /proc/meminfo alone.
 */
#include "app/MachineFigures.h"

#include <QFile>
#include <QIODevice>

#include <unistd.h>

namespace {

struct MemoryCounts
{
    // -1 marks a count not yet found, so a genuine 0 still counts as read and ends the search for
    // it.
    qint64 totalKiB = -1;
    qint64 availableKiB = -1;
};

// /proc/meminfo lines read "MemTotal:       16318252 kB".
MemoryCounts readMemInfo()
{
    MemoryCounts counts;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return counts;
    // The kernel's files have no size, so atEnd() cannot tell: read until no line comes.
    while (counts.totalKiB < 0 || counts.availableKiB < 0) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const qint64 value = fields.at(1).toLongLong(&ok);
        if (!ok || value < 0)
            continue;
        if (fields.at(0) == "MemTotal:")
            counts.totalKiB = value;
        else if (fields.at(0) == "MemAvailable:")
            counts.availableKiB = value;
    }
    return counts;
}

qint64 systemTotalPhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return qint64(pages) * qint64(pageSize);
    const qint64 totalKiB = readMemInfo().totalKiB;
    // 0 tells the caller that neither source gave a total.
    return totalKiB > 0 ? totalKiB * 1024 : 0;
}

std::optional<int> systemAvailableMemoryPercent()
{
    const MemoryCounts counts = readMemInfo();
    if (counts.totalKiB <= 0 || counts.availableKiB < 0 || counts.availableKiB > counts.totalKiB)
        return std::nullopt;
    // Multiplied before dividing, as the integer quotient alone would be 0 below 100 %: 4000000 of
    // 16000000 KiB gives 25. Fractions are dropped.
    return int(counts.availableKiB * 100 / counts.totalKiB);
}

} // namespace

MachineFigures systemMachineFigures()
{
    return {systemTotalPhysicalMemory, systemAvailableMemoryPercent};
}
