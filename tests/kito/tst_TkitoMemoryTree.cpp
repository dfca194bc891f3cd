/*
 * Exercises a tree whose nodes carry an untyped data pointer: saving it to a stream, loading it
 * back, and the order in which nodes are freed. Most tests build a small tree by hand, run one
 * operation and compare bytes, counts or the list of freed ids. The save and load tests share one
 * byte fixture, so the two directions are held to the same format: a node's child count, then its
 * payload, then its children. Where OnFree writes into a local variable, that variable is declared
 * before the tree, because destroying the tree fires OnFree too.
 */
#include "kito/KitoError.h"
#include "kito/TkitoMemoryTree.h"
#include "support/EventWaits.h"

#include <QBuffer>
#include <QTest>

using namespace kito;

namespace {

// The id is the pointer value itself, so no payload memory has to be released and id 0 is the same
// as a null Data.
void* idData(quint16 id) { return reinterpret_cast<void*>(quintptr(id)); }
quint16 dataId(const TkitoMemoryNode* node) { return quint16(reinterpret_cast<quintptr>(node->Data)); }

// A tree whose node payload is a 16-bit id kept in the data pointer itself.
void useIdPayload(TkitoMemoryTree& tree)
{
    // The hook writes the payload alone; the tree writes the child count before it. Id 10 has to
    // come out as the bytes 0a 00, so the stream must already be little-endian when the hook runs.
    tree.OnSave = [](TkitoMemoryTree&, TkitoMemoryNode* node, QDataStream& stream) {
        stream << dataId(node);
    };
    tree.OnLoad = [](TkitoMemoryTree&, TkitoMemoryNode* node, QDataStream& stream) {
        quint16 id = 0;
        stream >> id;
        node->Data = idData(id);
    };
}

// The stream is left at QDataStream's big-endian default, so the low-byte-first counts in the
// expected bytes depend on SaveToStream setting the order itself.
QByteArray save(TkitoMemoryTree& tree)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    tree.SaveToStream(stream);
    return bytes;
}

// One top-level node (id 10) with two children (ids 11 and 12).
const QByteArray OneNodeTwoChildren = QByteArray::fromHex("01000000"
                                                          "02000000" "0a00"
                                                          "00000000" "0b00"
                                                          "00000000" "0c00");

} // namespace

class TestMemoryTree : public QObject {
    Q_OBJECT
private slots:
    void emptyTreeIsFourZeroBytes();
    void savesPreOrderFixture();
    void loadsFixtureBack();
    void shapeAloneWithoutPayloadEvents();
    void loadAppendsAndLeavesTrailingData();
    void deleteFreesChildrenFirst();
    void damagedStreamKeepsWholeNodes();
    void destructionFreesRemainingNodes();
    void manyChildrenFreeInLinearTime_data();
    void manyChildrenFreeInLinearTime();
    void deepChainFreesWithoutRecursion();
};

void TestMemoryTree::emptyTreeIsFourZeroBytes()
{
    TkitoMemoryTree tree;
    QCOMPARE(save(tree), QByteArray(4, '\0'));
    TkitoMemoryTree loaded;
    // An empty tree is just the root's child count of zero, and loading must use up exactly those
    // four bytes.
    QDataStream stream(QByteArray(4, '\0'));
    loaded.LoadFromStream(stream);
    QCOMPARE(loaded.Count(), 0);
    QVERIFY(stream.atEnd());
}

void TestMemoryTree::savesPreOrderFixture()
{
    TkitoMemoryTree tree;
    useIdPayload(tree);
    TkitoMemoryNode* node = tree.AddNode(nullptr, idData(10));
    tree.AddNode(node, idData(11));
    tree.AddNode(node, idData(12));
    // The count leaves out the root that holds the top-level nodes, so one node with two children
    // makes 3.
    QCOMPARE(tree.Count(), 3);
    QCOMPARE(save(tree).toHex(), OneNodeTwoChildren.toHex());
}

void TestMemoryTree::loadsFixtureBack()
{
    TkitoMemoryTree tree;
    useIdPayload(tree);
    QDataStream stream(OneNodeTwoChildren);
    stream.setByteOrder(QDataStream::BigEndian);
    tree.LoadFromStream(stream);
    QCOMPARE(stream.byteOrder(), QDataStream::BigEndian);  // the caller's order comes back
    QCOMPARE(tree.Count(), 3);
    QCOMPARE(tree.Root()->ChildCount(), 1);
    const TkitoMemoryNode* node = tree.Root()->Child(0);
    QCOMPARE(dataId(node), quint16(10));
    QCOMPARE(node->Parent(), tree.Root());
    QCOMPARE(node->ChildCount(), 2);
    QCOMPARE(dataId(node->Child(0)), quint16(11));
    QCOMPARE(dataId(node->Child(1)), quint16(12));
    QCOMPARE(save(tree), OneNodeTwoChildren);
}

void TestMemoryTree::shapeAloneWithoutPayloadEvents()
{
    TkitoMemoryTree tree;
    TkitoMemoryNode* node = tree.AddNode(nullptr, nullptr);
    tree.AddNode(node, nullptr);
    tree.AddNode(nullptr, nullptr);
    const QByteArray bytes = save(tree);
    // Read in order: the root has 2 children, the first has 1, that child has 0, the second
    // top-level node has 0. Without payload hooks a node is its four-byte count and nothing else.
    QCOMPARE(bytes.toHex(), QByteArray("02000000" "01000000" "00000000" "00000000"));
    TkitoMemoryTree loaded;
    QDataStream stream(bytes);
    loaded.LoadFromStream(stream);
    QCOMPARE(loaded.Count(), 3);
    QCOMPARE(loaded.Root()->Child(0)->ChildCount(), 1);
}

void TestMemoryTree::loadAppendsAndLeavesTrailingData()
{
    TkitoMemoryTree tree;
    useIdPayload(tree);
    tree.AddNode(nullptr, idData(1));
    // Loading has to stop after the announced nodes, since a tree may sit in the middle of a
    // longer stream. It also adds to the existing top-level nodes instead of replacing them.
    QDataStream stream(OneNodeTwoChildren + QByteArray("tail"));
    tree.LoadFromStream(stream);
    QCOMPARE(tree.Root()->ChildCount(), 2);
    QCOMPARE(dataId(tree.Root()->Child(0)), quint16(1));
    QCOMPARE(dataId(tree.Root()->Child(1)), quint16(10));
    char tail[4];
    QCOMPARE(stream.readRawData(tail, 4), 4);
    QCOMPARE(QByteArray(tail, 4), QByteArray("tail"));
}

void TestMemoryTree::deleteFreesChildrenFirst()
{
    QList<quint16> freed;  // outlives the tree, whose destruction still fires OnFree
    TkitoMemoryTree tree;
    tree.OnFree = [&freed](TkitoMemoryTree&, TkitoMemoryNode* node) { freed << dataId(node); };
    TkitoMemoryNode* node = tree.AddNode(nullptr, idData(1));
    TkitoMemoryNode* child = tree.AddNode(node, idData(2));
    tree.AddNode(child, idData(3));
    tree.AddNode(node, idData(4));
    tree.AddNode(nullptr, idData(5));
    tree.DeleteNode(node);
    // Children go before their parent and siblings in their own order: 3 lies below 2, then comes
    // 2's sibling 4, and node 1 goes last. Node 5 is outside that branch and stays.
    QCOMPARE(freed, (QList<quint16>{3, 2, 4, 1}));
    QCOMPARE(tree.Count(), 1);
    QCOMPARE(tree.Root()->ChildCount(), 1);
    // A null node must be accepted and free nothing, which leaves node 5 for Clear.
    tree.DeleteNode(nullptr);
    tree.Clear();
    QCOMPARE(freed.back(), quint16(5));
    QCOMPARE(tree.Count(), 0);
}

void TestMemoryTree::damagedStreamKeepsWholeNodes()
{
    QList<quint16> freed;
    TkitoMemoryTree tree;
    useIdPayload(tree);
    tree.OnFree = [&freed](TkitoMemoryTree&, TkitoMemoryNode* node) { freed << dataId(node); };
    // Two top-level nodes announced; the second is cut off inside its payload.
    QByteArray bytes = QByteArray::fromHex("02000000" "00000000" "0a00" "01000000" "0b");
    QDataStream stream(bytes);
    // The first node is whole: no children, id 10. The second announces one child, but just one of
    // its two id bytes is there, so the load throws and that half-read node must not stay in the
    // tree.
    QVERIFY_THROWS_EXCEPTION(KitoError, tree.LoadFromStream(stream));
    QCOMPARE(tree.Count(), 1);
    QCOMPARE(dataId(tree.Root()->Child(0)), quint16(10));

    // A count far beyond the data ends at the data's end instead of adding nodes on.
    TkitoMemoryTree huge;
    // Low byte first, the count is 0x7fffffff, about two billion. The four zero bytes after it
    // form one childless node, and then the data ends, so one node is kept.
    QDataStream hugeStream(QByteArray::fromHex("ffffff7f00000000"));
    QVERIFY_THROWS_EXCEPTION(KitoError, huge.LoadFromStream(hugeStream));
    QCOMPARE(huge.Count(), 1);

    TkitoMemoryTree negative;
    // As a signed 32-bit count this is -1, which must be refused before a node is added.
    QDataStream negativeStream(QByteArray::fromHex("ffffffff"));
    QVERIFY_THROWS_EXCEPTION(KitoError, negative.LoadFromStream(negativeStream));
    QCOMPARE(negative.Count(), 0);

    // Deep nesting of damaged data fails cleanly rather than exhausting the stack.
    QByteArray deep;
    // Each level announces one child and the data stops where the next count should be, so no node
    // in the chain is ever whole and none may remain.
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray::fromHex("01000000");
    TkitoMemoryTree deepTree;
    QDataStream deepStream(deep);
    QVERIFY_THROWS_EXCEPTION(KitoError, deepTree.LoadFromStream(deepStream));
    QCOMPARE(deepTree.Count(), 0);
}

void TestMemoryTree::destructionFreesRemainingNodes()
{
    QList<quint16> freed;
    {
        TkitoMemoryTree tree;
        tree.OnFree = [&freed](TkitoMemoryTree&, TkitoMemoryNode* node) { freed << dataId(node); };
        TkitoMemoryNode* node = tree.AddNode(nullptr, idData(1));
        tree.AddNode(node, idData(2));
    }
    QCOMPARE(freed, (QList<quint16>{2, 1}));
}

void TestMemoryTree::manyChildrenFreeInLinearTime_data()
{
    QTest::addColumn<bool>("underANode");
    QTest::newRow("top level (Clear)") << false;
    QTest::newRow("below one node (DeleteNode)") << true;
}

void TestMemoryTree::manyChildrenFreeInLinearTime()
{
    QFETCH(bool, underANode);
    // Freeing this many children one by one from the front moves eighty billion pointers (minutes
    // on any machine); in linear time it takes well under a second.
    constexpr int ChildCount = 400000;
    TkitoMemoryTree tree;
    // Child ids run from 1 upwards; the optional parent carries null, which the handler reads as
    // id 0 and leaves out of the order check.
    quintptr expectedNext = 1;
    bool inOrder = true;
    tree.OnFree = [&](TkitoMemoryTree&, TkitoMemoryNode* node) {
        const quintptr id = reinterpret_cast<quintptr>(node->Data);
        if (id != 0) {
            inOrder = inOrder && id == expectedNext;
            ++expectedNext;
        }
    };
    TkitoMemoryNode* parent = underANode ? tree.AddNode(nullptr, nullptr) : nullptr;
    for (int i = 1; i <= ChildCount; ++i)
        tree.AddNode(parent, reinterpret_cast<void*>(quintptr(i)));

    {
        // The block ends the watchdog's life right after the freeing, so neither building the tree
        // nor the checks below fall under its limit.
        const testsupport::Watchdog watchdog("freeing 400,000 children", std::chrono::seconds(60));
        if (underANode)
            tree.DeleteNode(parent);
        else
            tree.Clear();
    }
    QVERIFY(inOrder);
    // The counter stands one past the last id seen, so 400,001 means that no child was missed.
    QCOMPARE(expectedNext, quintptr(ChildCount + 1));
    QCOMPARE(tree.Count(), 0);
    QCOMPARE(tree.Root()->ChildCount(), 0);
}

void TestMemoryTree::deepChainFreesWithoutRecursion()
{
    TkitoMemoryTree tree;
    int freed = 0;
    tree.OnFree = [&freed](TkitoMemoryTree&, TkitoMemoryNode*) { ++freed; };
    TkitoMemoryNode* node = nullptr;
    // Each new node becomes the parent of the next, giving a chain 200,000 levels deep. Freeing it
    // with one stack frame per level could overflow the stack.
    for (int i = 0; i < 200000; ++i)
        node = tree.AddNode(node, nullptr);
    tree.Clear();
    QCOMPARE(freed, 200000);
    QCOMPARE(tree.Count(), 0);
}

QTEST_GUILESS_MAIN(TestMemoryTree)
#include "tst_TkitoMemoryTree.moc"
