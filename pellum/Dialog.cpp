#include "pellum/Dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace pellum::impl {

namespace {
MessageHandler& Handler()
{
    static MessageHandler handler;
    return handler;
}
} // namespace

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    if (Handler())
        return Handler()(text, title, icon);
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information,
                        QString::fromStdString(title), shown, QMessageBox::Ok);
        box.exec();
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), shown.toLocal8Bit().constData());
}

} // namespace pellum::impl
