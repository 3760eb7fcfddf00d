// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/forms/boxes.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/keyboard_marker.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A widget that acts as a push button without being one: named by the given text,
// with no children of its own and one Press action, which returns at once. Once
// QWidget's destructor runs (the interface is no longer valid), the widget's own parts
// are gone: it has no name and does nothing.
class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(QWidget* widget, std::function<QString()> name, std::function<void()> pressLater,
                        std::function<QStringList()> keys = {})
        : QAccessibleWidget(widget, QAccessible::Button),
          name_(std::move(name)),
          pressLater_(std::move(pressLater)),
          keys_(std::move(keys)) {}

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return name_();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) pressLater_();
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        return action == pressAction() && keys_ && isValid() ? keys_() : QStringList();
    }

private:
    std::function<QString()> name_;
    std::function<void()> pressLater_;
    std::function<QStringList()> keys_;
};

QAccessibleInterface* PanelInterface(TPanel* panel) {
    return new PressableAccessible(
        panel, [panel] { return Q(panel->Caption()); }, [panel] { panel->ClickLater(); },
        [panel] {
            const QString keys = panel->Shortcut().toString(QKeySequence::NativeText);
            return keys.isEmpty() ? QStringList() : QStringList{keys};
        });
}

QAccessibleInterface* MarkerInterface(TKeyboardMarker* marker) {
    return new PressableAccessible(
        marker, [marker] { return Q(marker->Name()); }, [marker] { marker->PressLater(); });
}

// A box of the program: an alert named by its title (Qt 6.11's own widget interface
// leaves it unnamed), its text the description.
class BoxAccessible : public QAccessibleWidget {
public:
    explicit BoxAccessible(TMessageDialog* box) : QAccessibleWidget(box, QAccessible::AlertMessage), box_(box) {}
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        if (t == QAccessible::Description) return Q(box_->Text());
        if (t == QAccessible::Name && box_->accessibleName().isEmpty()) return box_->windowTitle();
        return QAccessibleWidget::text(t);
    }

private:
    TMessageDialog* box_;
};

// A form: a window, described by what it says it shows. While QWidget's destructor
// hides it, the form's own parts are gone and it says nothing.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form)
        : QAccessibleWidget(form, form->isWindow() ? QAccessible::Window : QAccessible::Client) {}
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        const auto* form = dynamic_cast<const TForm*>(widget());
        if (t != QAccessible::Description || !form || !form->AccessibleDescription) return QAccessibleWidget::text(t);
        QString description;
        // A description that cannot be worked out is no reason for an error box.
        try {
            description = Q(form->AccessibleDescription());
        } catch (...) {
        }
        return description;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* panel = dynamic_cast<TPanel*>(object)) return PanelInterface(panel);
    if (auto* marker = dynamic_cast<TKeyboardMarker*>(object)) return MarkerInterface(marker);
    if (auto* box = dynamic_cast<TMessageDialog*>(object)) return new BoxAccessible(box);
    if (auto* form = dynamic_cast<TForm*>(object)) return new FormAccessible(form);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}
