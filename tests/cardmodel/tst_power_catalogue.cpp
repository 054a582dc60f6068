/*
 * Checks the measurement catalogue of the multi-circuit power meter and the menu tree that
 * BuildMenu makes from it for each input type. The records and subMenusFollowTheirChildren tests
 * check the table as a whole: its counts, that item codes are unique, and the ordering that the
 * one-pass menu build depends on. The items test looks up single codes with FindItem and compares
 * menu, group, key, unit and input-type mask. The menu tests build the tree with KeyOf as the
 * caption function and walk into it by captions, so every expected caption is written as a raw
 * key.
 */
#include "cardmodel/cards/CE801Catalogue.h"

#include <QSet>
#include <QStringList>
#include <QTest>

// The measurement catalogue of the multi-circuit power meter and the menu built from it.
class TestPowerCatalogue : public QObject {
    Q_OBJECT
private slots:
    void records();
    void subMenusFollowTheirChildren();
    void items_data();
    void items();
    void menu_data();
    void menu();
    void menuHasNoEmptySubMenus_data();
    void menuHasNoEmptySubMenus();
};

namespace {

// KeyOf is passed to BuildMenu as the caption function and returns the key unchanged, so captions
// read like "m_inst" and not like translated text.
QString KeyOf(const char* key) {
    return QString::fromLatin1(key);
}

// The node reached by following captions from the top menu; null when a step is missing.
const MenuNode* Follow(const MenuNode& top, const QStringList& path) {
    // Each step has to match a child that has children of its own, so a leaf with the same caption
    // is passed over. An empty path returns the top menu itself.
    const MenuNode* node = &top;
    for (const QString& caption : path) {
        const MenuNode* next = nullptr;
        for (const MenuNode& child : node->children) {
            if (child.caption == caption && !child.children.empty()) {
                next = &child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return node;
}

// A child is a fault in two cases. It has no command, no children, and a caption other than
// m_null. Or it has children and also a nonzero command. Submenus are checked recursively.
bool HasEmptySubMenu(const MenuNode& node) {
    for (const MenuNode& child : node.children) {
        if (child.command == 0 && child.children.empty() && child.caption != QLatin1String("m_null")) {
            return true;
        }
        if (!child.children.empty() && (child.command != 0 || HasEmptySubMenu(child))) {
            return true;
        }
    }
    return false;
}

} // namespace

void TestPowerCatalogue::records() {
    // The table holds 881 records: 834 items and 47 menu-placing records. Every item code must
    // occur only once, and FindItem must return the address of that very record in the table.
    const auto records = CE801Catalogue::Records();
    QCOMPARE(records.size(), size_t(881));
    int items = 0;
    QSet<int> codes;
    for (const CE801Catalogue::Record& record : records) {
        // Items and menu-placing records alike must name a menu in [0, MenuCount).
        QVERIFY(record.menu >= 0 && record.menu < CE801Catalogue::MenuCount);
        if (!record.IsItem()) {
            continue;
        }
        ++items;
        QVERIFY2(!codes.contains(record.code), qPrintable(QStringLiteral("code %1 twice").arg(record.code)));
        codes.insert(record.code);
        QCOMPARE(CE801Catalogue::FindItem(record.code), &record);
    }
    QCOMPARE(items, 834);
    QCOMPARE(static_cast<int>(records.size()) - items, 47);
}

// The menu is built in one pass, so every child menu must be complete before the record that
// hangs it into its parent, and every menu but the top one hangs in exactly one place.
void TestPowerCatalogue::subMenusFollowTheirChildren() {
    const auto records = CE801Catalogue::Records();
    // One counter for each menu, indexed by the child menu number that a menu-placing record
    // carries in its code.
    QList<int> placed(CE801Catalogue::MenuCount, 0);
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].IsItem()) {
            continue;
        }
        // For a non-item record, the code is the number of the child menu it places. That number
        // must be below TopMenu, and no later record may add to that menu. If record i places menu
        // 5, any record after i with menu 5 fails.
        const int child = records[i].code;
        QVERIFY(child >= 0 && child < CE801Catalogue::TopMenu);
        ++placed[child];
        for (size_t j = i + 1; j < records.size(); ++j) {
            QVERIFY2(records[j].menu != child,
                     qPrintable(QStringLiteral("menu %1 filled after it was placed").arg(child)));
        }
    }
    // Every menu below TopMenu must be placed exactly once. The top menu is never placed, because
    // a placed child number has to be below TopMenu.
    for (int menu = 0; menu < CE801Catalogue::TopMenu; ++menu) {
        QCOMPARE(placed[menu], 1);
    }
}

// Each row names a code together with the menu, group, item key, unit and input-type mask expected
// for it. A menu of -1 means FindItem must return null. The same key in different circuits, such
// as m_in for circuits a and c, carries a different mask, so the mask belongs to the record and
// not to the key.
void TestPowerCatalogue::items_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("mask");

    // Code 0 is itself an item, filed under menu 47 with the m_null key, and the top menu shows
    // m_null as its only leaf.
    QTest::newRow("none") << 0 << 47 << "m_cmn"
                          << "m_null" << 0 << 0x3002B;
    QTest::newRow("frequency") << 32781 << 0 << "m_cmn"
                               << "m_f" << 7 << 0x3002B;
    QTest::newRow("U3N") << 32819 << 0 << "m_cmn"
                         << "m_u3n" << 2 << 0x3002A;
    QTest::newRow("IN circuit a") << 32807 << 1 << "m_ckt_a"
                                  << "m_in" << 1 << 0x20022;
    QTest::newRow("I single circuit a") << 49185 << 1 << "m_ckt_a"
                                        << "m_i" << 1 << 0x10001;
    QTest::newRow("PF single circuit b") << 49225 << 2 << "m_ckt_b"
                                         << "m_pf" << 6 << 0x10001;
    QTest::newRow("I1 circuit c") << 36801 << 3 << "m_ckt_c"
                                  << "m_i1" << 1 << 0xA;
    QTest::newRow("P2 circuit c") << 36823 << 3 << "m_ckt_c"
                                  << "m_p2" << 3 << 0x8;
    QTest::newRow("IN circuit c") << 36807 << 3 << "m_ckt_c"
                                  << "m_in" << 1 << 0x2;
    QTest::newRow("PF3 circuit c") << 36843 << 3 << "m_ckt_c"
                                   << "m_pf3" << 6 << 0xA;
    QTest::newRow("Q single circuit c") << 53211 << 3 << "m_ckt_c"
                                        << "m_q" << 4 << 0x30001;
    QTest::newRow("PF single circuit d") << 53225 << 4 << "m_ckt_d"
                                         << "m_pf" << 6 << 0x30001;
    QTest::newRow("import energy a") << 32897 << 5 << "m_ckt_a"
                                     << "m_epp" << 8 << 0x3002B;
    QTest::newRow("hour counter a") << 32915 << 5 << "m_ckt_a"
                                    << "m_ecount" << 11 << 0x3002B;
    QTest::newRow("converted value a") << 32921 << 5 << "m_ckt_a"
                                       << "m_econv" << 13 << 0x3002B;
    QTest::newRow("last energy b") << 32955 << 6 << "m_ckt_b"
                                   << "m_eqpm" << 9 << 0x10001;
    QTest::newRow("first energy c") << 36897 << 7 << "m_ckt_c"
                                    << "m_epp" << 8 << 0x3000B;
    QTest::newRow("last energy d") << 36955 << 8 << "m_ckt_d"
                                   << "m_eqpm" << 9 << 0x30001;
    QTest::newRow("THD U1N") << 34063 << 9 << "m_cmn"
                             << "m_thdu1n" << 12 << 0x30023;
    QTest::newRow("THD IN circuit c") << 41055 << 12 << "m_ckt_c"
                                      << "m_thdin" << 12 << 0x2;
    QTest::newRow("THD I circuit d") << 57435 << 13 << "m_ckt_d"
                                     << "m_thdi" << 12 << 0x30001;
    QTest::newRow("harmonic U12 2nd") << 1793 << 19 << "m_cmn"
                                      << "m_hdu12_2" << 12 << 0x28;
    QTest::newRow("harmonic U3N 31st") << 2142 << 24 << "m_cmn"
                                       << "m_hdu3n_31" << 12 << 0x30022;
    QTest::newRow("harmonic I1 a 2nd") << 1537 << 25 << "m_ckt_a"
                                       << "m_hdi1_2" << 12 << 0x2002A;
    QTest::newRow("harmonic IN c 31st") << 8758 << 34 << "m_ckt_c"
                                        << "m_hdin_31" << 12 << 0x2;
    QTest::newRow("harmonic I d 31st") << 25014 << 36 << "m_ckt_d"
                                       << "m_hdi_31" << 12 << 0x30001;
    QTest::newRow("U2N maximum") << 33585 << 37 << "m_cmn"
                                 << "m_u2n_max" << 2 << 0x28;
    QTest::newRow("THD U3N maximum") << 33651 << 37 << "m_cmn"
                                     << "m_thdu3n_max" << 12 << 0x30022;
    QTest::newRow("U3N minimum") << 33747 << 37 << "m_cmn"
                                 << "m_u3n_min" << 2 << 0x3002A;
    QTest::newRow("P maximum a") << 33541 << 38 << "m_ckt_a"
                                 << "m_p_max" << 3 << 0x2002A;
    QTest::newRow("PF3 maximum a") << 33611 << 38 << "m_ckt_a"
                                   << "m_pf3_max" << 6 << 0x2002A;
    QTest::newRow("THD IN maximum a") << 33639 << 38 << "m_ckt_a"
                                      << "m_thdin_max" << 12 << 0x20022;
    QTest::newRow("Q2 minimum a") << 33757 << 38 << "m_ckt_a"
                                  << "m_q2_min" << 4 << 0x28;
    QTest::newRow("THD I maximum a") << 50017 << 38 << "m_ckt_a"
                                     << "m_thdi_max" << 12 << 0x10001;
    QTest::newRow("I maximum b") << 49955 << 39 << "m_ckt_b"
                                 << "m_i_max" << 1 << 0x10001;
    QTest::newRow("P maximum c") << 35541 << 40 << "m_ckt_c"
                                 << "m_p_max" << 3 << 0xA;
    QTest::newRow("I2 maximum c") << 35571 << 40 << "m_ckt_c"
                                  << "m_i2_max" << 1 << 0x8;
    QTest::newRow("PF3 minimum c") << 35771 << 40 << "m_ckt_c"
                                   << "m_pf3_min" << 6 << 0xA;
    QTest::newRow("I maximum c") << 51953 << 40 << "m_ckt_c"
                                 << "m_i_max" << 1 << 0x30001;
    QTest::newRow("PF minimum c") << 52151 << 40 << "m_ckt_c"
                                  << "m_pf_min" << 6 << 0x30001;
    QTest::newRow("PF minimum d") << 52153 << 41 << "m_ckt_d"
                                  << "m_pf_min" << 6 << 0x30001;
    QTest::newRow("unknown 1") << 1 << -1 << ""
                               << "" << 0 << 0;
    QTest::newRow("unknown 65535") << 65535 << -1 << ""
                                   << "" << 0 << 0;
    // 42 is not found as an item: the code of a menu-placing record is not an item code.
    QTest::newRow("child menu number is no item") << 42 << -1 << ""
                                                  << "" << 0 << 0;
}

void TestPowerCatalogue::items() {
    QFETCH(int, code);
    QFETCH(int, menu);
    const CE801Catalogue::Record* item = CE801Catalogue::FindItem(code);
    // Rows with a negative menu only check that the lookup misses; the remaining columns are not
    // read.
    if (menu < 0) {
        QVERIFY(item == nullptr);
        return;
    }
    QVERIFY(item != nullptr);
    QCOMPARE(item->menu, menu);
    QTEST(KeyOf(item->group), "group");
    QTEST(KeyOf(item->item), "key");
    QTEST(item->unit, "unit");
    QTEST(static_cast<int>(item->inputTypes), "mask");
}

// path lists the captions followed from the top menu, captions lists the expected children of the
// node reached, in order, and commands lists those of the leaf children only. The row names give
// the wiring meaning of each input type number.
void TestPowerCatalogue::menu_data() {
    QTest::addColumn<int>("inputType");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("commands"); // of the entries that are items; empty: not checked

    const QStringList top{"m_null", "m_inst", "m_ene", "m_thd", "m_hd", "m_stat"};
    const QStringList allCircuits{"m_cmn", "m_ckt_a", "m_ckt_b", "m_ckt_c", "m_ckt_d"};
    // The top commands are {0} because m_null is the only leaf there; the other five entries are
    // submenus.
    QTest::newRow("top, 3P4W") << 5 << QStringList{} << top << QList<int>{0};
    QTest::newRow("top, 1P2W") << 0 << QStringList{} << top << QList<int>{0};
    QTest::newRow("3P4W: one circuit")
        << 5 << QStringList{"m_inst"} << QStringList{"m_cmn", "m_ckt_a"} << QList<int>{};
    // A group with no items for the input type is left out, so under m_ene for 3P4W only circuit a
    // remains.
    QTest::newRow("3P4W energy: no common entry")
        << 5 << QStringList{"m_ene"} << QStringList{"m_ckt_a"} << QList<int>{};
    QTest::newRow("1P2W: four circuits") << 0 << QStringList{"m_inst"} << allCircuits << QList<int>{};
    QTest::newRow("1P3W+1P2W: circuit b unused")
        << 17 << QStringList{"m_inst"} << QStringList{"m_cmn", "m_ckt_a", "m_ckt_c", "m_ckt_d"}
        << QList<int>{};
    QTest::newRow("3P3W voltages") << 3 << QStringList{"m_inst", "m_cmn"}
                                   << QStringList{"m_f", "m_u12", "m_u23", "m_u31", "m_u1n", "m_u2n", "m_u3n"}
                                   << QList<int>{32781, 32809, 32811, 32813, 32815, 32817, 32819};
    QTest::newRow("1P3W voltages") << 1 << QStringList{"m_inst", "m_cmn"}
                                   << QStringList{"m_f", "m_u31", "m_u1n", "m_u3n"}
                                   << QList<int>{32781, 32813, 32815, 32819};
    QTest::newRow("1P2W voltages") << 0 << QStringList{"m_inst", "m_cmn"} << QStringList{"m_f", "m_u1n"}
                                   << QList<int>{32781, 32815};
    QTest::newRow("1P2W circuit a") << 0 << QStringList{"m_inst", "m_ckt_a"}
                                    << QStringList{"m_i", "m_p", "m_q", "m_s", "m_pf"}
                                    << QList<int>{49185, 49205, 49211, 49217, 49223};
    QTest::newRow("1P3W circuit c") << 1 << QStringList{"m_inst", "m_ckt_c"}
                                    << QStringList{"m_i1", "m_i3", "m_in", "m_p",   "m_q",
                                                   "m_s",  "m_pf", "m_p1", "m_p3",  "m_q1",
                                                   "m_q3", "m_s1", "m_s3", "m_pf1", "m_pf3"}
                                    << QList<int>{};
    QTest::newRow("1P2W harmonics") << 0 << QStringList{"m_hd"} << allCircuits << QList<int>{};
    QTest::newRow("1P2W voltage harmonics")
        << 0 << QStringList{"m_hd", "m_cmn"} << QStringList{"m_u1n"} << QList<int>{};
    QTest::newRow("3P4W current harmonics a")
        << 5 << QStringList{"m_hd", "m_ckt_a"} << QStringList{"m_i1", "m_i2", "m_i3", "m_in"} << QList<int>{};
    QStringList orders;
    QList<int> codes;
    // Harmonic order n of I1 in circuit c has code 8537 + n - 2, so order 2 gives 8537 and order
    // 31 gives 8566.
    for (int n = 2; n <= 31; ++n) {
        orders << QStringLiteral("m_hdi1_%1").arg(n);
        codes << 8537 + n - 2;
    }
    QTest::newRow("1P3W I1 harmonics c") << 1 << QStringList{"m_hd", "m_ckt_c", "m_i1"} << orders << codes;
    QTest::newRow("3P3W maxima d unused")
        << 3 << QStringList{"m_stat"} << QStringList{"m_cmn", "m_ckt_a", "m_ckt_c"} << QList<int>{};
    QTest::newRow("1P2W+ maxima b") << 16 << QStringList{"m_stat", "m_ckt_b"}
                                    << QStringList{"m_i_max",  "m_p_max",    "m_q_max", "m_s_max",
                                                   "m_pf_max", "m_thdi_max", "m_i_min", "m_p_min",
                                                   "m_q_min",  "m_s_min",    "m_pf_min"}
                                    << QList<int>{49955, 49975, 49981, 49987, 49993, 50019,
                                                  50115, 50135, 50141, 50147, 50153};
    // Input type 2 yields a top menu with no children at all, not even m_null.
    QTest::newRow("type without items: empty menu") << 2 << QStringList{} << QStringList{} << QList<int>{};
}

void TestPowerCatalogue::menu() {
    QFETCH(int, inputType);
    QFETCH(QStringList, path);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, commands);

    const MenuNode top = CE801Catalogue::BuildMenu(inputType, KeyOf);
    // Fails when a step of the path is missing or reaches only a leaf.
    const MenuNode* node = Follow(top, path);
    QVERIFY(node != nullptr);
    QStringList actual;
    QList<int> actualCommands;
    for (const MenuNode& child : node->children) {
        actual << child.caption;
        // Only leaves add a command, so a commands column describes the items and skips the
        // submenus.
        if (child.children.empty()) {
            actualCommands << child.command;
        }
    }
    QCOMPARE(actual, captions);
    // An empty commands column leaves the commands unchecked; only the captions are compared.
    if (!commands.isEmpty()) {
        QCOMPARE(actualCommands, commands);
    }
}

void TestPowerCatalogue::menuHasNoEmptySubMenus_data() {
    QTest::addColumn<int>("inputType");
    // These are the input types used in the menu rows. Type 2 is left out because its menu is
    // empty, and this test requires a non-empty top.
    for (const int type : {0, 1, 3, 5, 16, 17}) {
        QTest::addRow("type %d", type) << type;
    }
}

void TestPowerCatalogue::menuHasNoEmptySubMenus() {
    QFETCH(int, inputType);
    const MenuNode top = CE801Catalogue::BuildMenu(inputType, KeyOf);
    QVERIFY(!top.children.empty());
    QVERIFY(!HasEmptySubMenu(top));
}

QTEST_GUILESS_MAIN(TestPowerCatalogue)
#include "tst_power_catalogue.moc"
