// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moves the Quit animation makes: the expected sequence of control-panel positions
// from a starting position, and a recorder of the positions the panel really takes.
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <vector>

namespace fixture {

// Offsets (left, top) of the Quit animation from its start, one turn of ten steps.
inline QPoint QuitOffsetOf(int step) {
    static const QPoint turn[10] = {{12, 9},   {5, 14},   {-5, 14}, {-12, 9}, {-15, 0},
                                    {-12, -9}, {-5, -14}, {5, -14}, {12, -9}, {15, 0}};
    return turn[(step - 1) % 10];
}

// The moves the Quit animation makes from start: each step sets the top edge, then the
// left edge, and a setting that changes nothing is no move. stepEnds[n] is the index
// of the last move of step n (or of an earlier step if step n moved nothing).
struct QuitMoves {
    std::vector<QPoint> positions;
    std::vector<std::size_t> stepEnds;
};

inline QuitMoves ExpectedQuitMoves(QPoint start) {
    QuitMoves moves;
    moves.stepEnds.push_back(0);
    QPoint at = start;
    for (int n = 1; n <= 50; ++n) {
        const QPoint target = start + QuitOffsetOf(n);
        for (const QPoint next : {QPoint(at.x(), target.y()), target}) {
            if (next == at) continue;
            moves.positions.push_back(next);
            at = next;
        }
        moves.stepEnds.push_back(moves.positions.size() - 1);
    }
    return moves;
}

// Records a window's position at every move it makes while installed on it.
class MoveRecorder : public QObject {
public:
    explicit MoveRecorder(QWidget* window) : window_(window) { window_->installEventFilter(this); }
    ~MoveRecorder() override { window_->removeEventFilter(this); }

    std::vector<QPoint> positions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Move) positions.push_back(window_->pos());
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

}  // namespace fixture
