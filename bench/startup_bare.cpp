// The baseline of the start-up benchmark: a bare Qt Quick window with one
// line of text, shown and measured as the client is.
#include "frame_probe.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nText { objectName: \"bareText\"; text: \"Вход\"; font.pixelSize: 24 }", QUrl());
    view.setContent(QUrl(), &component, component.create());
    view.resize(1280, 720);
    view.show();
    pelm::engine::probeFirstFrame(&view, QStringLiteral("bareText"));
    return app.exec();
}
