// Run by tallix-points.js before the program. Node opens /dev/null, for reading and writing,
// on a standard descriptor that is closed when it starts, so a program's writes to a closed
// standard output would succeed and vanish. Such a descriptor 1 is put back as a closed one
// answers: /dev/null opened for reading only, on which every write fails with "Bad file
// descriptor", as the native program's do. A shell's >/dev/null opens it for writing only and
// keeps working; only a standard output that its caller opened on /dev/null for both reading
// and writing is taken for a closed one.
(() => {
    const fs = require('fs');
    try {
        const flags = /^flags:\s*([0-7]+)$/m.exec(fs.readFileSync('/proc/self/fdinfo/1', 'utf8'));
        const out = fs.fstatSync(1);
        const readWrite = flags && (parseInt(flags[1], 8) & 3) === 2;
        if (!readWrite || !out.isCharacterDevice() || out.rdev !== fs.statSync('/dev/null').rdev)
            return;
        fs.closeSync(1);
        // The lowest free descriptor, 1 again.
        fs.openSync('/dev/null', 'r');
    } catch (error) {
        // No /proc: standard output as Node gives it.
    }
})();
