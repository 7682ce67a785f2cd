#include "platform/ui/TableView.h"
#include "ui/list/QVPagedListLoader.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
class FewRows : public TableViewDataSource {
public:
    int rows = 3;
    int numberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *cellForRow(TableView *tv, const IndexPath &) override
    {
        TableViewCell *cell = tv->dequeueReusableCell("row");
        return cell ? cell : new TableViewCell("row");
    }
};
} // namespace

// A footer that goes in already in view asks at once: that ask must name the next page,
// and it stays the only one until its reply comes.
TEST(PagedListLoaderTest, AFooterAlreadyInViewAsksOnceForTheNextPage)
{
    FewRows rows;
    TableView table;
    table.setDataSource(&rows);
    table.resize(375, 600);
    table.show();
    table.reloadData();
    table.layoutIfNeeded();

    QVPagedListLoader loader(QStringLiteral("vm.test.list"));
    loader.setParams({{"page", "1"}, {"limit", "20"}});
    QStringList asked;
    loader.setRequest([&](const Params &p, bool isAdd) {
        EXPECT_TRUE(isAdd);
        asked << p.value("page");
    });

    loader.updateFooter(&table, true, 3);
    EXPECT_TRUE(loader.footerInstalled());
    ASSERT_EQ(asked, QStringList{"2"});
    EXPECT_TRUE(table.isLoadingMore());
    table.setContentOffset(table.maximumContentOffset());
    EXPECT_EQ(asked.size(), 1) << "the first ask is still on its way";

    // Its reply is short: no more, the footer goes as the rows are few.
    loader.updateFooter(&table, false, 3);
    EXPECT_FALSE(loader.footerInstalled());
    EXPECT_FALSE(loader.footerNoMoreData(&table));
    EXPECT_EQ(loader.params().value("page"), "2");
}
