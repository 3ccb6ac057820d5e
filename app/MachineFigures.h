#pragma once
// The two live figures of the machine that the about box shows, behind a seam so that tests
// give their own.

#include <QtGlobal>

#include <functional>
#include <optional>

struct MachineFigures
{
    // The total physical memory in bytes, a 64-bit count.
    std::function<qint64()> totalPhysicalMemory;
    // The percentage of physical memory available, 0 to 100; nothing when it cannot be read.
    std::function<std::optional<int>()> availableMemoryPercent;
};

// The figures of this machine, from the kernel's memory counts.
MachineFigures systemMachineFigures();
