// The Qt application that painting text needs, made without a desktop session: the offscreen
// platform unless the user chose another, and none of Qt's start-up chatter on standard error.
#pragma once

#include <QGuiApplication>

#include <array>
#include <optional>

class CliGuiApplication {
public:
    CliGuiApplication();

private:
    int _argc = 1;
    std::array<char, 13> _name = {"vantorix-cli"};
    std::array<char*, 2> _argv = {_name.data(), nullptr};
    std::optional<QGuiApplication> _application;
};
