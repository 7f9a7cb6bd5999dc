// SPDX-License-Identifier: GPL-3.0-or-later
// Computing handlers from the input event to the written text, under a real
// X server, per call in microseconds:
//   D_Click    the quadratic window's discriminant: a mouse click (press and
//              release) sent to its box D; B changes between calls
//   C_Change   the rectangle's area: a key typed into C, whose Change runs
//              the handler, which writes C and so runs it once more, nested
//   typing     keys typed into the rectangle's C while its A is empty, so
//              that each key fails the same way and the fault notice stands
//              at A; against the same keys typed into its B, which runs no
//              handler (made as wide as C). Each key is timed until the event loop has done its
//              work (the repaint included)
//
//   bench_handlers [--calls N]
//
// The first call of each is printed apart (handler-first): it pays for the
// box's first focus and the first conversions in the process.
#include "bench_stats.h"
#include "drive.h"

#include "shell/controls.h"
#include "shell/form.h"
#include "shell/registry.h"
#include "app/startup.h"
#include "app/window_names.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdio>
#include <cstring>
#include <string>

using bench::argument;
using drive::settle;
using bench::nowMicroseconds;

namespace {

void sendClick(QWidget* widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

void sendKey(QWidget* widget, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const int calls = argument(argc, argv, "--calls", 2000);
    if (!app::prepare())
        return 1;
    shell::Registry& registry = shell::Registry::instance();
    registry.setEndOfSystem([] {});
    registry.setNumberLocale({",", "\xC2\xA0"});  // Russian: decimal comma, no-break space

    {
        registry.show(QString(app::names::quadratic));
        settle();
        shell::Form& ur = registry.reference(QString(app::names::quadratic));
        auto* a = ur.textBox("A");
        auto* b = ur.textBox("B");
        auto* c = ur.textBox("C");
        auto* d = ur.textBox("D");
        a->setText(QStringLiteral("2,5"));
        c->setText(QStringLiteral("-3,25"));
        std::vector<double> times;
        int unchanged = 0;
        for (int i = 0; i < calls; ++i) {
            b->setText(QString::number(i % 997) + QStringLiteral(",75"));
            const QString before = d->text();
            const double start = nowMicroseconds();
            sendClick(d);
            times.push_back(nowMicroseconds() - start);
            unchanged += d->text() == before;
            if (i % 64 == 0)
                settle();
        }
        if (unchanged > 1) {
            std::fprintf(stderr, "bench_handlers: D_Click left D unchanged %d times\n", unchanged);
            return 1;
        }
        bench::print("handler-first", std::string(app::names::quadratic) + ".D_Click", times.front(), "us");
        times.erase(times.begin());
        bench::print("handler", std::string(app::names::quadratic) + ".D_Click", bench::summarise(times), "us");
    }
    {
        registry.show(QString(app::names::rectangle));
        settle();
        shell::Form& rectangle = registry.reference(QString(app::names::rectangle));
        auto* a = rectangle.textBox("A");
        auto* b = rectangle.textBox("B");
        auto* c = rectangle.textBox("C");
        b->setText(QStringLiteral("4,5"));
        c->setFocus();
        std::vector<double> times;
        int wrong = 0;
        for (int i = 0; i < calls; ++i) {
            a->setText(QString::number(i % 991 + 1));
            c->end(false);
            const double start = nowMicroseconds();
            sendKey(c, Qt::Key_7, QStringLiteral("7"));
            times.push_back(nowMicroseconds() - start);
            wrong += c->text() != QString::number((i % 991 + 1) * 4.5).replace(QLatin1Char('.'), QLatin1Char(','));
            if (i % 64 == 0)
                settle();
        }
        if (wrong > 0) {
            std::fprintf(stderr, "bench_handlers: C_Change wrote a wrong area %d times\n", wrong);
            return 1;
        }
        bench::print("handler-first", std::string(app::names::rectangle) + ".C_Change", times.front(), "us");
        times.erase(times.begin());
        bench::print("handler", std::string(app::names::rectangle) + ".C_Change", bench::summarise(times), "us");
    }
    {
        shell::Form& rectangle = registry.reference(QString(app::names::rectangle));
        auto* a = rectangle.textBox("A");
        auto* b = rectangle.textBox("B");
        auto* c = rectangle.textBox("C");
        // In rounds of 100 keys into each box in turn, each round from an
        // empty box, so that both see the same lengths of text and the same
        // load of the machine. A round into B starts with a key untimed,
        // which takes the notice away; one into C with C emptied, which
        // shows it.
        constexpr int round = 100;
        std::vector<double> plain, failing;
        const auto typeRound = [&](shell::TextBox* box, std::vector<double>& times) {
            for (int i = 0; i < round; ++i) {
                const double start = nowMicroseconds();
                sendKey(box, Qt::Key_7, QStringLiteral("7"));
                settle();
                times.push_back(nowMicroseconds() - start);
            }
        };
        a->setText(QString());
        b->resize(c->size());  // both repaint the same area at each key
        for (int keys = 0; keys < calls; keys += round) {
            b->setText(QString());
            b->setFocus();
            sendKey(b, Qt::Key_7, QStringLiteral("7"));
            settle();
            typeRound(b, plain);
            c->setText(QString());
            c->setFocus();
            settle();
            typeRound(c, failing);
            auto* notice = rectangle.findChild<QWidget*>(QStringLiteral("faultNotice"));
            if (!notice || !notice->isVisible() || c->text().size() != round) {
                std::fprintf(stderr, "bench_handlers: typing into C left no notice standing at A\n");
                return 1;
            }
        }
        bench::print("typing", std::string(app::names::rectangle) + ".B-plain", bench::summarise(plain), "us");
        bench::print("typing", std::string(app::names::rectangle) + ".C-fault", bench::summarise(failing), "us");
    }
    return 0;
}
