// A dial window seen as the picture's dial, for tests and benchmarks: it tells of every listing
// (each replaces the result list's lines in one reset) and moves through the scroll bar.
#pragma once

#include <QAbstractItemModel>
#include <QMetaObject>

#include "dial/dial_window.h"
#include "picture/dial_source.h"
#include "zodiac/zodiac.h"

namespace testsupport {

class WindowSource : public picture::DialSource {
public:
    explicit WindowSource(TMDIChild& dial) : dial_(dial) {
        connection_ = QObject::connect(dial.ListBox1Items, &QAbstractItemModel::modelReset,
                                       [this] { notifyMoved(); });
    }
    ~WindowSource() override { QObject::disconnect(connection_); }

    double position() const override { return dial_.state().Midp.degree; }
    int harmonic() const override { return dial_.state().Midp.hn; }
    const dial::DialState& dialState() const override { return dial_.state(); }
    void moveTo(double degree) override { dial_.setScrollBarPosition(zodiac::Trunc(degree)); }

private:
    TMDIChild& dial_;
    QMetaObject::Connection connection_;
};

}  // namespace testsupport
