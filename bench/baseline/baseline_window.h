// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the program is measured against: one plain top-level window
// with two buttons, two labels and two line edits placed by hand, about the
// size of the start prompt, and nothing else. With promptFonts it shows its
// texts in the faces and sizes the start prompt's layout gives (Liberation
// Sans standing in for "MS Sans Serif": 8.25, 9.75 bold and 12 points at 96
// dpi), to compare with the cost of the prompt's fonts alone.
#pragma once

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

inline QFont baselinePromptFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

inline QWidget* buildBaselineWindow(bool promptFonts = false)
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
    if (promptFonts) {
        for (QWidget* control : std::initializer_list<QWidget*>{first, second, ok, cancel})
            control->setFont(baselinePromptFont(11));
        question->setFont(baselinePromptFont(13, true));
        thanks->setFont(baselinePromptFont(16));
    }
    return window;
}
