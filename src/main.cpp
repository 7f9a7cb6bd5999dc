#include "shell/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (!shell::start())
        return 1;
    return application.exec();
}
