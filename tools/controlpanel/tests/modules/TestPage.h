// Test helper: a page module's page, a label captioned by its title.
#pragma once

#include <QLabel>

#include <memory>
#include <string>

#include "tools/controlpanel/ControlSheet.h"

class TestPage : public IControlPage {
public:
    explicit TestPage(std::string title) : title_(std::move(title)), label_(new QLabel(title_.c_str())) {}
    QWidget* Widget() override { return label_.get(); }
    std::string Title() const override { return title_; }
    void OnOK() override {}
    bool OnApply() override { return true; }

private:
    std::string title_;
    std::unique_ptr<QLabel> label_;
};
