/*
 * Each test builds a fresh view from the QML row in kScene, keeps its root in m_root and drops the
 * view in cleanup, so no focus, enabled state or click count carries between rows. The button and
 * clicks helpers find a button by its objectName and read the click counter its scene declaration
 * keeps. keyboard walks Tab focus, activation keys, auto-repeat and the disabled state for each
 * button; faces recomputes each look's expected implicit size from its text and icon; rightToLeft
 * checks where the link's arrow and the icon's picture land in the mirrored row.
 */
#include "core/widgets/widget_helpers.h"

#include "support/scene_view.h"

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The application's one button in each of its looks and as the text button built on it: the keyboard
// presses every look alike, and each look draws its face at the size and corner its callers were
// drawn with.

namespace {

// Six buttons in a mirrored Row; each one counts its own clicked signals in a `clicks` property
// that the tests read back.
const char *kScene = R"QML(
import QtQuick
import Zelmora.core
import Zelmora.core.widgets

Row {
    spacing: 12
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    FocusableButton {
        objectName: "plain"
        width: 60
        height: 30
        accessibleName: "plain"
        property int clicks: 0
        onClicked: clicks++
    }
    FocusableButton {
        objectName: "filled"
        look: FocusableButton.Filled
        label: "پاکش کن"
        fill: Theme.redColor
        property int clicks: 0
        onClicked: clicks++
    }
    FocusableButton {
        objectName: "tinted"
        look: FocusableButton.Tinted
        label: "پاک کردن همه"
        property int clicks: 0
        onClicked: clicks++
    }
    FocusableButton {
        objectName: "link"
        look: FocusableButton.Link
        label: "مشاهده همه"
        icon: ZelmoraAssets.image("arrow_left.svg")
        property int clicks: 0
        onClicked: clicks++
    }
    FocusableButton {
        objectName: "icon"
        look: FocusableButton.Icon
        icon: ZelmoraAssets.image("arrow_left.svg")
        iconMirrored: LayoutMirroring.enabled
        fill: "#1AFFFFFF"
        hoverFill: "#33FFFFFF"
        property int clicks: 0
        onClicked: clicks++
    }
    TextButton {
        objectName: "text"
        label: "خارج شوید از همه دستگاه ها"
        font.pixelSize: Theme.fontSize15
        property int clicks: 0
        onClicked: clicks++
    }
}
)QML";

// findChild searches every descendant by objectName, so a name nested inside a button (such as
// focusRing) is found too; it returns null when no item has the name.
QQuickItem *child(QQuickItem *root, const QString &name)
{
    return root->findChild<QQuickItem *>(name);
}

// Collects every descendant item for which `pick` returns true, in the order findChildren yields
// them.
template <typename Pick>
QList<QQuickItem *> itemsOf(QQuickItem *root, Pick pick)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : root->findChildren<QQuickItem *>())
        if (pick(item))
            out.append(item);
    return out;
}

} // namespace

class TestFocusableButton : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<QQuickView> m_view;
    // Owned by m_view; it is no longer valid once cleanup resets the view.
    QQuickItem *m_root = nullptr;

    QQuickItem *button(const QString &name) { return child(m_root, name); }
    // A button whose scene declaration has no `clicks` property would read as 0 here.
    int clicks(const QString &name) { return button(name)->property("clicks").toInt(); }

private Q_SLOTS:
    void init()
    {
        // The pattern matches any text, so any warning while loading or testing the scene fails
        // the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QString error;
        // showScene builds the view from kScene using m_dir; a null result comes with a message in
        // `error`, which the next line reports.
        m_view = showScene(m_dir, kScene, error);
        QVERIFY2(m_view, qPrintable(error));
        m_root = m_view->rootObject();
    }

    void cleanup() { m_view.reset(); }

    void keyboard_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"plain", "filled", "tinted", "link", "icon", "text"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Tab reaches every look in the row's order, its ring shows, and Return, Enter and Space each
    // press it once; a held key presses once. Disabled, the keys and Tab pass it by.
    void keyboard()
    {
        QFETCH(QString, name);
        QQuickItem *target = button(name);
        QVERIFY(target);
        // Six Tab presses are enough to reach any of the six buttons from wherever focus starts;
        // the loop stops as soon as the target has focus.
        for (int i = 0; !target->hasActiveFocus() && i < 6; ++i)
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
        QVERIFY(target->hasActiveFocus());
        QVERIFY(child(target, QStringLiteral("focusRing"))->isVisible());

        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(m_view.get(), key);
        // One click per key: Return, Enter and Space each activate the button exactly once.
        QCOMPARE(clicks(name), 3);
        // The last argument marks the press as auto-repeated; such a press must add no click, so
        // the count stays at 3.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(m_view.get(), &repeat);
        QCOMPARE(clicks(name), 3);

        // Disabling the focused button must also take its active focus away.
        target->setEnabled(false);
        QVERIFY(!target->hasActiveFocus());
        // Focus is forced onto the disabled button so that the Return press below is sent while it
        // holds focus, and that press must still add no click.
        target->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_view.get(), Qt::Key_Return);
        QCOMPARE(clicks(name), 3);
        // Six Tabs cycle once through all six buttons; `other` only labels the failure message.
        for (const QString &other : {u"plain"_s, u"filled"_s, u"tinted"_s, u"link"_s, u"icon"_s, u"text"_s}) {
            QTest::keyClick(m_view.get(), Qt::Key_Tab);
            QVERIFY2(!target->hasActiveFocus(), qPrintable(other));
        }
    }

    void faces_data()
    {
        QTest::addColumn<QString>("name");
        // The box around the face's content (a width or height of 0: the fixed size below).
        QTest::addColumn<QSizeF>("padding");
        QTest::addColumn<QSizeF>("fixedSize");
        QTest::addColumn<qreal>("radius");
        // The filled look's size is its text plus 64 across and 24 down: a label 50 by 18 gives an
        // implicit size of 114 by 42.
        QTest::newRow("filled") << u"filled"_s << QSizeF(64, 24) << QSizeF() << 16.0;
        // Tinted: the width follows its text plus 32, while the height is fixed at 40 whatever the
        // text.
        QTest::newRow("tinted") << u"tinted"_s << QSizeF(32, 0) << QSizeF(0, 40) << 12.0;
        QTest::newRow("link") << u"link"_s << QSizeF(8, 8) << QSizeF() << 6.0;
        // The icon look has no text, so it is sized only by its fixed 40 by 40.
        QTest::newRow("icon") << u"icon"_s << QSizeF() << QSizeF(40, 40) << 10.0;
        QTest::newRow("text preset") << u"text"_s << QSizeF(8, 8) << QSizeF() << 2.0;
    }

    // Each look's face is drawn inside its box, and the box keeps its callers' size and corner.
    void faces()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, padding);
        QFETCH(QSizeF, fixedSize);
        QFETCH(qreal, radius);
        QQuickItem *target = button(name);
        QCOMPARE(target->property("radius").toReal(), radius);

        const auto texts = itemsOf(target, [](QQuickItem *item) { return item->inherits("QQuickText"); });
        const auto images = itemsOf(target, [](QQuickItem *item) { return item->inherits("QQuickImage"); });
        QCOMPARE(texts.size(), name == u"icon"_s ? 0 : 1);
        QCOMPARE(images.size(), name == u"link"_s || name == u"icon"_s ? 1 : 0);
        QSizeF content;
        if (name == u"link"_s)
            content = QSizeF(texts[0]->implicitWidth() + 6 + 16, std::max(texts[0]->implicitHeight(), 16.0));
        else if (!texts.isEmpty())
            content = QSizeF(texts[0]->implicitWidth(), texts[0]->implicitHeight());
        // A fixed dimension above 0 overrides content plus padding for that axis only.
        const qreal width = fixedSize.width() > 0 ? fixedSize.width() : content.width() + padding.width();
        const qreal height = fixedSize.height() > 0 ? fixedSize.height() : content.height() + padding.height();
        QCOMPARE(target->implicitWidth(), width);
        QCOMPARE(target->implicitHeight(), height);
        for (QQuickItem *item : texts + images) {
            const QRectF at = item->mapRectToItem(target, item->boundingRect());
            // Each text and image, mapped into the button's own coordinates, must lie wholly
            // inside the button's rectangle.
            QVERIFY2(QRectF(0, 0, target->width(), target->height()).contains(at), qPrintable(name));
            QVERIFY(item->isVisible());
        }
    }

    // Right to left: the link's arrow stays at its left end, and the icon turns with the page.
    void rightToLeft()
    {
        QQuickItem *link = button(u"link"_s);
        const auto arrow = itemsOf(link, [](QQuickItem *item) { return item->inherits("QQuickImage"); }).value(0);
        const auto text = itemsOf(link, [](QQuickItem *item) { return item->inherits("QQuickText"); }).value(0);
        QVERIFY(arrow && text);
        // Comparing scene x: with mirroring on, the arrow must be left of the label.
        QVERIFY(arrow->mapToScene(QPointF()).x() < text->mapToScene(QPointF()).x());
        // The link's picture source stays the same file as in the scene.
        QCOMPARE(arrow->property("source").toUrl(), zelmoraImageUrl(u"arrow_left.svg"_s));

        QQuickItem *icon = button(u"icon"_s);
        const auto picture = itemsOf(icon, [](QQuickItem *item) { return item->inherits("QQuickImage"); }).value(0);
        // The icon button's iconMirrored is bound to LayoutMirroring.enabled, which is true in
        // this row, so its image must be drawn mirrored.
        QVERIFY(picture->property("mirror").toBool());
        QCOMPARE(picture->property("source").toUrl(), zelmoraImageUrl(u"arrow_left.svg"_s));
    }
};

QTEST_MAIN(TestFocusableButton)
#include "tst_focusable_button.moc"
