import QtQuick
import QtTest
import Velmora.Kit

// The kit's module imports without a display, and the enums views compare against read by name.
TestCase {
    name: "KitImport"

    function test_enumsReadByName() {
        compare(ModelRole.Main, 0)
        compare(ModelRole.Research, 2)
        compare(RunnerAgent.Codex, 1)
        compare(PayloadRefusal.DigestMismatch, 4)
    }
}
