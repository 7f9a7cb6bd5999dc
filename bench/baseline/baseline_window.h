// The floor the program is measured against: one plain top-level window
// with two buttons, two labels and two line edits placed by hand, about the
// size of the start prompt, and nothing else.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

inline QWidget* buildBaselineWindow()
{
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Baseline"));
    window->setGeometry(453, 333, 365, 157);
    auto* question = new QLabel(QStringLiteral("Продолжить работу программы?"), window);
    question->setGeometry(0, 0, 369, 57);
    auto* thanks = new QLabel(QStringLiteral("Всем заранее огромное спасибо."), window);
    thanks->setGeometry(56, 112, 289, 33);
    auto* first = new QLineEdit(QStringLiteral("1"), window);
    first->setGeometry(16, 40, 80, 20);
    auto* second = new QLineEdit(QStringLiteral("2"), window);
    second->setGeometry(260, 40, 80, 20);
    auto* ok = new QPushButton(QStringLiteral("Ok"), window);
    ok->setGeometry(96, 72, 60, 21);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
    cancel->setGeometry(216, 72, 57, 21);
    return window;
}
