// The door token protocol byte for byte, the receive ring and its scanner
// (wrapping, partial tokens, garbage, overflow) and the reply queue's answers.
#include "TDoorCodeUnitU.h"
#include "TDoorServerCodesU.h"
#include "TMsgConU.h"
#include "TOneDoorRevBufU.h"
#include "TOneDoorSendBufU.h"
#include "tagDoorMemIDU.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

// Tries the door protocol on bytes in memory, with no socket, from single tokens up to the queue
// of awaited answers. TDoorCodeUnit writes tokens and matches them in a ring; TOneDoorRevBuf takes
// received bytes, wraps them round its end and scans out whole tokens, which go to a callback or,
// without one, as messages into a TMsgCon. TOneDoorSendBuf keeps its cells in order until the
// head's answer comes. Expected bytes are spelled out here, with B giving a text's bytes without a
// closing zero, so that a change of layout cannot pass unseen.
Bytes B(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Runs one encoder on a zeroed buffer and returns just the bytes it counted. The encoder must
// return 1 and set the count itself, so a wrong length fails here as well as in the caller's
// comparison.
template <class F>
Bytes Encode(F f, int expectLen)
{
    Bytes out(TDoorCodeUnit::kPackPicLen, 0);
    int count = 0;
    EXPECT_EQ(f(out.data(), count), 1);
    EXPECT_EQ(count, expectLen);
    out.resize(size_t(count));
    return out;
}

// Joins the parts of an expected token. Mind the brackets: {0, 5} is two bytes with those values,
// while Bytes(30, 0) is thirty zeros.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const TDoorCodeUnit kCodec;
}

TEST(DoorTokens, EncodersLayEveryFieldAsTheProtocolGivesIt)
{
    // The 15 letters are followed by three numbers of two bytes, high byte first: 5, 0 and 300,
    // which is 0x012C, making 21.
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckReflashNum(5, 0, 300, o, c); }, 21),
              Cat({B("ACK_REFLASH_NUM"), {0, 5, 0, 0, 1, 0x2C}}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckStartSign("", o, c); }, 43),
              Cat({B("ACK_STARTSIGN"), Bytes(30, 0)}));
    // A text field is 30 bytes wide: a shorter text is filled up with zeros, and these 40 letters
    // are cut to 30, which leaves no closing zero.
    const std::string longId(40, 'x');
    EXPECT_EQ(Encode([&](auto* o, int& c) { return kCodec.EncodeAckContiSign(longId, o, c); }, 43),
              Cat({B("ACK_CONTISIGN"), Bytes(30, 'x')}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckEndSign("T1", o, c); }, 41),
              Cat({B("ACK_ENDSIGN"), B("T1"), Bytes(28, 0)}));
    // Sizes take four bytes, high byte first: 70000 is 0x00011170. With 15 letters and the 30 of
    // the name that makes 49.
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeFinDownloadDb("a.plx", 70000, o, c); }, 49),
              Cat({B("FIN_DOWNLOAD_DB"), B("a.plx"), Bytes(25, 0), {0, 1, 0x11, 0x70}}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckDownloadFinDb("a.plx", 70000, o, c); }, 52),
              Cat({B("ACK_DOWNLOADFIN_DB"), B("a.plx"), Bytes(25, 0), {0, 1, 0x11, 0x70}}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeFinDownloadPic("1.jpg", 3, o, c); }, 50),
              Cat({B("FIN_DOWNLOAD_PIC"), B("1.jpg"), Bytes(25, 0), {0, 0, 0, 3}}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckPhotoNum(258, o, c); }, 15),
              Cat({B("ACK_PHOTO_NUM"), {1, 2}}));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckOnline(o, c); }, 10), B("ACK_ONLINE"));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckDownloadFinPic(o, c); }, 19),
              B("ACK_DOWNLOADFIN_PIC"));
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckAllPhotoFin(o, c); }, 16), B("ACK_ALLPHOTO_FIN"));
    // Texts travel as GBK.
    EXPECT_EQ(Encode([](auto* o, int& c) { return kCodec.EncodeAckStartSign("东门", o, c); }, 43),
              Cat({B("ACK_STARTSIGN"), {0xB6, 0xAB, 0xC3, 0xC5}, Bytes(26, 0)}));
}

TEST(DoorTokens, APacketCountsItsPieceAndLeavesTheDataAreaZero)
{
    Bytes piece(100, 0xAB);
    Bytes out(TDoorCodeUnit::kPackDbLen, 0);
    int count = 0;
    ASSERT_EQ(kCodec.EncodeAckPackDb(piece.data(), 3, 100, out.data(), count), 1);
    // 11 letters, 2 bytes of packet number, 4 of length and the 100 of the piece.
    EXPECT_EQ(count, 117);
    EXPECT_EQ(Bytes(out.begin() + 11, out.begin() + 17), Bytes({0, 3, 0, 0, 0, 0x64}));
    EXPECT_EQ(Bytes(out.begin() + 17, out.begin() + 117), piece);
    // The whole packet is 1041 bytes, a head of 17 and a data area of 1024; what the piece does
    // not fill stays zero.
    EXPECT_EQ(Bytes(out.begin() + 117, out.end()), Bytes(1041 - 117, 0));
    Bytes pic(TDoorCodeUnit::kPackPicLen, 0);
    count = 0;
    // The number field has two bytes, so 70000 goes out as 70000 - 65536 = 4464, which is 0x1170.
    ASSERT_EQ(kCodec.EncodeAckPackPic(piece.data(), 70000, 100, pic.data(), count), 1);
    EXPECT_EQ(count, 118);
    EXPECT_EQ(Bytes(pic.begin(), pic.begin() + 14), Cat({B("ACK_PACK_PIC"), {0x11, 0x70}}));   // the low 16 bits
    count = 0;
    // One byte more than the data area holds is refused.
    EXPECT_EQ(kCodec.EncodeAckPackDb(piece.data(), 0, 1025, out.data(), count), -1);
}

namespace {
// A bare ring for calling the matchers directly. Its member Bytes hides the alias of that name,
// which is why Lay writes ::Bytes.
struct TRing {
    std::vector<unsigned char> Bytes = std::vector<unsigned char>(TDoorCodeUnit::kRingSize, 0);
    // Read is the next byte to look at and Write the place after the last one; when they are equal
    // the ring is empty.
    std::uint32_t Read = 0, Write = 0;
    // Lays bytes from position at and sets the indices around them.
    void Lay(std::uint32_t at, const ::Bytes& b)
    {
        for (size_t i = 0; i < b.size(); ++i)
            Bytes[(at + i) % TDoorCodeUnit::kRingSize] = b[i];
        Read = at;
        Write = std::uint32_t((at + b.size()) % TDoorCodeUnit::kRingSize);
    }
};
}

// The matchers answer 0 when the bytes cannot be their token, 1 when they may be but more must
// come, and 2 when it is whole. Only 2 moves Read, and it stops on the token's last byte, so a
// caller has one more step to take.
TEST(DoorTokens, MatchersTakeWholeTokensWaitForPartialOnesAndFollowTheRingRoundItsEnd)
{
    TRing r;
    r.Lay(0, B("FIN_STA"));
    EXPECT_EQ(kCodec.MatchFinStartSign(r.Bytes.data(), r.Read, r.Write), 1);
    EXPECT_EQ(kCodec.MatchFinContiSign(r.Bytes.data(), r.Read, r.Write), 0);
    EXPECT_EQ(r.Read, 0u);

    r.Lay(100, B("FIN_ENDSIGN"));
    EXPECT_EQ(kCodec.MatchFinEndSign(r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(r.Read, 110u);   // on the token's last byte

    // With nothing to read the answer is 1, not 0: an empty ring rules out no token.
    r.Lay(500, {});
    int n = 0;
    std::string id;
    EXPECT_EQ(kCodec.MatchFinOnline(r.Bytes.data(), r.Read, r.Write), 1);
    EXPECT_EQ(kCodec.MatchDbNewSign(id, r.Bytes.data(), r.Read, r.Write), 1);
    EXPECT_EQ(kCodec.MatchFinPackPic(n, r.Bytes.data(), r.Read, r.Write), 1);

    // Five letters lie at 204795 to 204799 and five at 0 to 4, so Read ends on 4.
    r.Lay(204795, B("FIN_ONLINE"));
    EXPECT_EQ(kCodec.MatchFinOnline(r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(r.Read, 4u);

    r.Lay(0, Cat({B("DB_NEWSIGN"), B("1024"), Bytes(26, 0)}));
    EXPECT_EQ(kCodec.MatchDbNewSign(id, r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(id, "1024");
    r.Lay(0, Cat({B("DB_NEWSIGN"), Bytes(20, '7')}));
    EXPECT_EQ(kCodec.MatchDbNewSign(id, r.Bytes.data(), r.Read, r.Write), 1);
    r.Lay(0, Cat({B("DB_NEWSIGN"), Bytes(30, '9')}));   // no zero: all 30 bytes, nothing beyond
    EXPECT_EQ(kCodec.MatchDbNewSign(id, r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(id, std::string(30, '9'));

    r.Lay(0, Cat({B("FIN_PACK_DB"), {1, 2}}));
    EXPECT_EQ(kCodec.MatchFinPackDb(n, r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(n, 258);
    // The name is whole but its number has only one of two bytes, so the token still waits.
    r.Lay(0, Cat({B("FIN_PACK_DB"), {1}}));
    EXPECT_EQ(kCodec.MatchFinPackDb(n, r.Bytes.data(), r.Read, r.Write), 1);
    // DB and PIC part at the tenth letter. The failed match leaves Read alone, which lets the next
    // matcher try the same place.
    r.Lay(0, Cat({B("FIN_PACK_PIC"), {0, 9}}));
    EXPECT_EQ(kCodec.MatchFinPackDb(n, r.Bytes.data(), r.Read, r.Write), 0);
    EXPECT_EQ(kCodec.MatchFinPackPic(n, r.Bytes.data(), r.Read, r.Write), 2);
    EXPECT_EQ(n, 9);
}

namespace {
// One token as the scanner reports it; Member matters for DB_NEWSIGN and Packet for the tokens
// that carry a packet number.
struct TSeen {
    int Token;
    std::string Member;
    int Packet;
};

// Scans through the callback, so no message queue is needed. The tokens are used up by this, and a
// second call sees only what has come since.
std::vector<TSeen> ScanAll(TOneDoorRevBuf& ring, int expectResult = 1)
{
    std::vector<TSeen> seen;
    EXPECT_EQ(ring.Scan([&](int t, const std::string& m, int p) { seen.push_back({t, m, p}); }), expectResult);
    return seen;
}
}

TEST(DoorRing, TheScannerTakesTokensInTurnPassesOverGarbageAndWaitsForARest)
{
    TOneDoorRevBuf ring(kCodec, nullptr);
    const Bytes twice = Cat({B("FIN_ONLINE"), B("FIN_ONLINE")});
    ring.Append(twice.data(), int(twice.size()));
    auto seen = ScanAll(ring);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Token, dtFinOnline);
    EXPECT_EQ(ring.ReadIndex(), ring.WriteIndex());

    const Bytes garbage = Cat({Bytes(3, 0), B("xFIN_"), B("FIN_STARTSIGN"), B("FIN_ALLPHOTO_FIN")});
    ring.Append(garbage.data(), int(garbage.size()));
    seen = ScanAll(ring);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Token, dtFinStartSign);
    EXPECT_EQ(seen[1].Token, dtFinAllPhotoFin);
    // Three zeros and the five bytes of "xFIN_". The stray FIN_ starts like a token and is given
    // up only when the next letter is another F.
    EXPECT_EQ(ring.Counts().Skipped, 8u);

    // Nine bytes of FIN_PACK_DB wait; the rest completes them.
    const Bytes head = B("FIN_PACK_");
    ring.Append(head.data(), int(head.size()));
    const std::uint32_t start = ring.ReadIndex();
    EXPECT_TRUE(ScanAll(ring).empty());
    // Read stays on the first letter of the partial token; had it moved on, the rest could not be
    // joined to it.
    EXPECT_EQ(ring.ReadIndex(), start);
    const Bytes rest = Cat({B("DB"), {0, 7}, B("DB_NEWSIGN"), B("M0001"), Bytes(25, 0)});
    ring.Append(rest.data(), int(rest.size()));
    seen = ScanAll(ring);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].Token, dtFinPackDb);
    EXPECT_EQ(seen[0].Packet, 7);
    EXPECT_EQ(seen[1].Token, dtDbNewSign);
    EXPECT_EQ(seen[1].Member, "M0001");
}

TEST(DoorRing, AppendWrapsAndATokenAcrossTheEndIsTaken)
{
    TOneDoorRevBuf ring(kCodec, nullptr);
    // 50 places are left before the end of 204800, so the hundred bytes fill them and go on from 0
    // to 49.
    ring.SetPosition(204750);
    Bytes hundred(100, 'z');
    ring.Append(hundred.data(), 100);
    EXPECT_EQ(ring.WriteIndex(), 50u);
    EXPECT_EQ(ring.Bytes()[204799], 'z');
    EXPECT_EQ(ring.Bytes()[49], 'z');
    // Moving the position also drops the unscanned bytes of the last step, so that only the token
    // is found.
    ring.SetPosition(204795);
    const Bytes t = B("FIN_ENDSIGN");
    ring.Append(t.data(), int(t.size()));
    const auto seen = ScanAll(ring);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Token, dtFinEndSign);
    ring.SetPosition(204790);
    Bytes exact(10, 'q');
    ring.Append(exact.data(), 10);
    // Ten bytes from 204790 end exactly at the end, and Write must come round to 0, since 204800
    // is no place in the ring.
    EXPECT_EQ(ring.WriteIndex(), 0u);
}

TEST(DoorRing, BytesBeyondItsRoomResetTheRingInsteadOfOverwritingUnscannedOnes)
{
    TOneDoorRevBuf ring(kCodec, nullptr);
    ring.Door.H001 = "3";
    Bytes block(1024, 'g');
    // 199 * 1024 is 203,776, which leaves 1024 free. The next 1034 bytes do not fit, and writing
    // them anyway would carry Write past Read.
    for (int i = 0; i < 199; ++i)
        ring.Append(block.data(), 1024);   // 203,776 unscanned bytes
    EXPECT_EQ(ring.Counts().Resets, 0u);
    const Bytes online = B("FIN_ONLINE");
    Bytes more = block;
    more.insert(more.end(), online.begin(), online.end());
    ring.Append(more.data(), int(more.size()));
    EXPECT_EQ(ring.Counts().Resets, 1u);
    EXPECT_EQ(ring.Pending(), more.size());   // only what came after the reset waits
    // The 1024 filler bytes kept after the reset are passed over as garbage, and the token behind
    // them still comes out.
    const auto seen = ScanAll(ring);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Token, dtFinOnline);
}

TEST(DoorRing, ScanPutsEachTokensMessageWithTheDoorsNumberOrAddress)
{
    TMsgCon queue;
    TOneDoorRevBuf ring(kCodec, &queue);
    ring.Door.H001 = "2";
    ring.Door.H003 = "10.0.0.2";
    const Bytes in = Cat({B("DB_NEWSIGN"), B("1024"), Bytes(26, 0), B("FIN_STARTSIGN"), B("FIN_CREATEPIC"),
                          B("FIN_PACK_PIC"), {0, 1}, B("FIN_ALLPHOTO_FIN")});
    ring.Append(in.data(), int(in.size()));
    ASSERT_EQ(ring.Scan(), 1);
    std::vector<tagMsgItem> got;
    while (queue.Count() > 0) {
        tagMsgItem m;
        queue.GetMsg(&m);
        got.push_back(m);
    }
    // Five tokens went in and four messages come out, as FIN_ALLPHOTO_FIN puts none. The check is
    // fatal because the lines below index the list.
    ASSERT_EQ(got.size(), 4u);
    // The message carries its payload as a plain number, and whoever takes it must free it, as the
    // type that belongs to the code. Signs name the door by H001, the others by the address in
    // H003.
    std::unique_ptr<tagDoorMemID> sign(reinterpret_cast<tagDoorMemID*>(got[0].data));
    EXPECT_EQ(got[0].code, plxdoorsvr::kDoorSign);
    EXPECT_EQ(sign->Door, "2");
    EXPECT_EQ(sign->MemberId, "1024");
    std::unique_ptr<tagDoorSendBack> answer(reinterpret_cast<tagDoorSendBack*>(got[1].data));
    EXPECT_EQ(got[1].code, plxdoorsvr::kAnswer);
    EXPECT_EQ(answer->Code, plxdoorsvr::kAnsStart);
    EXPECT_EQ(answer->Address, "10.0.0.2");
    for (int i : {2, 3}) {
        std::unique_ptr<tagDoorAddress> a(reinterpret_cast<tagDoorAddress*>(got[size_t(i)].data));
        EXPECT_EQ(a->Address, "10.0.0.2");
    }
    EXPECT_EQ(got[2].code, plxdoorsvr::kDownloadCreated);
    EXPECT_EQ(got[3].code, plxdoorsvr::kDownloadPackPic);
}

TEST(DoorReplyQueue, OnlyTheHeadsOwnAnswerRemovesIt)
{
    TOneDoorSendBuf b;
    // Makes a cell that waits for the answer of the given code, or for none when the code is 0.
    auto cell = [](int code) {
        auto c = std::make_unique<tagDoorSendCell>();
        if (code)
            c->Reply = std::make_unique<tagDoorSendBack>(tagDoorSendBack{code, ""});
        return c;
    };
    b.Push(cell(plxdoorsvr::kAnsStart));
    b.Push(cell(plxdoorsvr::kAnsOnline));
    // The answer belongs to the second cell while the first is still at the head, so nothing is
    // removed; answers are not matched further down the queue.
    b.AckHead({plxdoorsvr::kAnsOnline, ""});
    EXPECT_EQ(b.ReplyQueue.size(), 2u);
    b.AckHead({plxdoorsvr::kAnsStart, ""});
    EXPECT_EQ(b.ReplyQueue.size(), 1u);
    b.AckHead({plxdoorsvr::kAnsOnline, ""});
    EXPECT_TRUE(b.ReplyQueue.empty());
    b.Push(cell(0));   // a count token waits for no answer
    for (int code : {plxdoorsvr::kAnsStart, plxdoorsvr::kAnsContinue, plxdoorsvr::kAnsEnd, plxdoorsvr::kAnsOnline})
        b.AckHead({code, ""});
    EXPECT_EQ(b.ReplyQueue.size(), 1u);
}
