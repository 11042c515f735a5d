// Leaks one block of 4096 bytes from a slot that the event loop runs, then
// quits. Under the leak check's settings the leak must be reported: a
// suppression that matches every stack running through the event loop would
// hide most leaks a client can make.
#include <QCoreApplication>
#include <QTimer>

#include <cstring>

namespace {

[[gnu::noinline]] void leakInASlot()
{
    char *block = new char[4096];
    std::memset(block, 1, 4096);
    // Keeps the compiler from dropping the allocation it can see unused.
    asm volatile("" : : "r"(block) : "memory");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leakInASlot();
        app.quit();
    });
    return app.exec();
}
