/*
 * Collects changes of processor primitives in a list of pending links and writes them as one batch
 * when the periodic thread asks. A Queue call stores the newest values in the primitive's link and
 * lists the link if its queued flag is clear, so several changes within an interval collapse into
 * one entry. The first entry notifies the thread, whose SendProcessorBatch calls WriteBatch; links
 * that do not fit stay listed for the next batch. The batch lock guards the list and the links'
 * fields and must be re-entrant, as methods here call each other with it held. The list does not
 * own its links, so a link has to be removed before it is destroyed.
 */
#include "protocol/model/KyProcessorBatchSender.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/CKyRegistry.h"
#include "platform/KyHopStamp.h"
#include "platform/KyLock.h"
#include "platform/KyUniqueId.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyBatchLock.h"
#include "protocol/model/KyPeriodicUpdateThread.h"

namespace {

using KyBatchLayout::Payload;

bool SameTexts(const Payload& payload, const tString& longText, const tString& eightCharText,
               const tString& fourCharText)
{
    return payload.longText == longText && payload.eightCharText == eightCharText &&
           payload.fourCharText == fourCharText;
}

void StoreTexts(Payload& payload, const tString& longText, const tString& eightCharText, const tString& fourCharText)
{
    payload.longText = longText;
    payload.eightCharText = eightCharText;
    payload.fourCharText = fourCharText;
}

uint8_t LowByte(uint32_t word)
{
    return static_cast<uint8_t>(word & 0xFFU);
}

// A float cut towards zero to an integer; what has no integer value gives 0.
int32_t CutToInteger(float value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
    // upper bound becomes 2147483648 as a float, so the strict comparison keeps the cast within
    // range. 2.7 gives 2 and -2.7 gives -2.
    if (!(value > float(INT32_MIN) && value < float(INT32_MAX)))
        return 0;
    return static_cast<int32_t>(value);
}

}  // namespace

KyProcessorBatchSender& KyProcessorBatchSender::GetInstance()
{
    // Never destroyed: primitives that outlive the library's stop still
    // take themselves off its list when they go.
    static KyProcessorBatchSender* const instance = new KyProcessorBatchSender();
    return *instance;
}

// A sender id of 0 asks for a newly made one.
KyProcessorBatchSender::KyProcessorBatchSender(uint32_t senderId)
    : senderId_(senderId != 0 ? senderId : KyMakeUniqueId())
{
    pending_.reserve(kReservedLinks);
}

KyProcessorBatchSender::~KyProcessorBatchSender()
{
    Clear();
}

// ---- Settings ----

std::optional<int32_t> KyProcessorBatchSender::ReadSetting(const char* name)
{
    // An absent and an empty entry look the same here: both give no value, and the caller keeps
    // its default.
    const std::string text = CKyRegistry::FindStringEntry({"Razev", "QV"}, name);
    if (text.empty())
        return std::nullopt;
    // Any decimal text; what does not parse counts as 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Clamped before narrowing, so that a huge number stays huge instead of wrapping: 4294967296
    // becomes INT32_MAX, not 0, and LimitInterval then cuts it to the maximum.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Zero means the shortest interval, while a negative value counts as too long and gives the
// longest. Other values up to kMaxInterval pass unchanged.
int32_t KyProcessorBatchSender::LimitInterval(int32_t milliseconds)
{
    if (milliseconds == 0)
        return kMinInterval;
    if (milliseconds < 0 || milliseconds > kMaxInterval)
        return kMaxInterval;
    return milliseconds;
}

void KyProcessorBatchSender::Configure(bool processorSide)
{
    KyScopedLock hold(KyGetBatchLock());
    // The side's default goes in first, so that it stands when the registry has no interval of its
    // own.
    interval_.store(processorSide ? kProcessorInterval : kSurfaceInterval);
    processorSide_.store(processorSide);
    // Called for its effect: it reads the batching setting now and keeps it, so later calls need
    // no registry access. It takes the batch lock a second time on this thread.
    IsBatchingOn();
    if (const auto interval = ReadSetting(processorSide ? "ProcessorBatchSendInterval" : "SurfaceBatchSendInterval"))
        interval_.store(LimitInterval(*interval));
}

void KyProcessorBatchSender::SetInterval(int32_t milliseconds)
{
    KyScopedLock hold(KyGetBatchLock());
    interval_.store(LimitInterval(milliseconds));
}

// The setting is read once and kept until ForgetBatchingSetting drops it. Without an entry
// batching is on; an entry of 0, or text that does not parse, turns it off.
bool KyProcessorBatchSender::IsBatchingOn()
{
    KyScopedLock hold(KyGetBatchLock());
    if (!batchingOn_.has_value()) {
        const auto setting = ReadSetting("UseBatchProcessorSends");
        batchingOn_ = !setting.has_value() || *setting != 0;
    }
    return *batchingOn_;
}

void KyProcessorBatchSender::ForgetBatchingSetting()
{
    KyScopedLock hold(KyGetBatchLock());
    batchingOn_.reset();
}

// ---- Links ----

void KyProcessorBatchSender::SetControlId(KyPrimitiveBatchLink& link, int32_t controlId)
{
    KyScopedLock hold(KyGetBatchLock());
    link.controlId = controlId;
}

void KyProcessorBatchSender::SetPrimitiveId(KyPrimitiveBatchLink& link, uint8_t primitiveId)
{
    KyScopedLock hold(KyGetBatchLock());
    link.primitiveId = primitiveId;
}

// Created at first use, so links that only ever queue an index carry no payload. The caller holds
// the batch lock, and the reference is good until FreeExtension.
Payload& KyProcessorBatchSender::Extension(KyPrimitiveBatchLink& link)
{
    if (link.extension == nullptr)
        link.extension = std::make_unique<Payload>();
    return *link.extension;
}

// The caller holds the batch lock and has seen the queued flag clear; appending a listed link
// would write it twice.
void KyProcessorBatchSender::Append(KyPrimitiveBatchLink& link, uint8_t kind)
{
    link.kind = kind;
    link.queued = true;
    // Only the step from empty to non-empty notifies the thread. While the list has entries, the
    // thread already has an interval boundary to work towards, or waits for a first link, which
    // wakes it itself.
    const bool first = pending_.empty();
    pending_.push_back(&link);
    if (first)
        KyPeriodicUpdateThread::NotifyWork();  // the next interval boundary sends it
}

void KyProcessorBatchSender::QueueIndex(KyPrimitiveBatchLink& link, uint32_t index, uint32_t timeStampWord)
{
    KyScopedLock hold(KyGetBatchLock());
    // An unchanged index is dropped unless the stamp word carries kForceStamp. The comparison is
    // with the last stored value, whether or not that has been sent already.
    if (index == link.value && (timeStampWord & kForceStamp) == 0)
        return;
    // Overwrites what is still waiting: indexes 3, 4 and 5 queued before the next batch leave one
    // entry with 5.
    link.value = index;
    link.extra = LowByte(timeStampWord);
    KyHopStamp("batch-queue", link.controlId, static_cast<int32_t>(index));
    if (!link.queued)
        Append(link, KyBatchLayout::kIndex);
    else if (link.kind == KyBatchLayout::kTextsAt)
        link.kind = KyBatchLayout::kIndexAndTexts;
}

void KyProcessorBatchSender::QueueTexts(KyPrimitiveBatchLink& link, uint32_t index, const tString& longText,
                                        const tString& eightCharText, const tString& fourCharText, float value)
{
    KyScopedLock hold(KyGetBatchLock());
    Payload& payload = Extension(link);
    // The kind stays in the link after sending, so this also catches a repeat of texts that have
    // already gone out.
    if (link.kind == KyBatchLayout::kTextsAt && SameTexts(payload, longText, eightCharText, fourCharText))
        return;
    StoreTexts(payload, longText, eightCharText, fourCharText);
    // The texts keep their index in the payload, apart from link.value, so a waiting index change
    // survives. Index 5 followed by texts at 7 becomes kIndexAndTexts, written as an index record
    // with 5 and then a text record with 7.
    payload.integer = static_cast<int32_t>(index);
    payload.first = value;
    if (!link.queued) {
        link.value = index;
        Append(link, KyBatchLayout::kTextsAt);
    } else if (link.kind == KyBatchLayout::kIndex) {
        link.kind = KyBatchLayout::kIndexAndTexts;
    }
}

// Shared part of the three algorithmic calls, run under the lock they hold. A null result means a
// repeat with nothing changed; otherwise the caller puts its number into the returned payload,
// still under that lock.
Payload* KyProcessorBatchSender::QueueAlgorithmic(KyPrimitiveBatchLink& link, uint8_t kind, uint32_t index,
                                                  const tString& longText, const tString& eightCharText,
                                                  const tString& fourCharText, uint32_t extra, bool repeats)
{
    Payload& payload = Extension(link);
    if (repeats && link.kind == kind && SameTexts(payload, longText, eightCharText, fourCharText))
        return nullptr;
    link.value = index;
    link.extra = LowByte(extra);
    StoreTexts(payload, longText, eightCharText, fourCharText);
    // A link already waiting keeps its place in the list, and its kind too unless texts are
    // queued.
    if (!link.queued)
        Append(link, kind);
    else if (kind == KyBatchLayout::kAlgorithmicTexts)
        link.kind = kind;
    return &payload;
}

void KyProcessorBatchSender::QueueAlgorithmicInt(KyPrimitiveBatchLink& link, uint32_t index, int32_t value,
                                                 const tString& longText, const tString& eightCharText,
                                                 const tString& fourCharText, uint32_t extra)
{
    KyScopedLock hold(KyGetBatchLock());
    // For an integer the repeat test holds at index 0 only.
    const bool repeats = index == 0 && Extension(link).integer == value;
    if (Payload* payload = QueueAlgorithmic(link, KyBatchLayout::kAlgorithmicInt, index, longText, eightCharText,
                                            fourCharText, extra, repeats))
        payload->integer = value;
}

void KyProcessorBatchSender::QueueAlgorithmicFloat(KyPrimitiveBatchLink& link, uint32_t index, float value,
                                                   const tString& longText, const tString& eightCharText,
                                                   const tString& fourCharText, uint32_t extra)
{
    KyScopedLock hold(KyGetBatchLock());
    // Worked out before QueueAlgorithmic overwrites link.value, since afterwards the indexes would
    // always match. NaN equals nothing, so it is queued each time.
    const bool repeats = link.value == index && Extension(link).first == value;
    if (Payload* payload = QueueAlgorithmic(link, KyBatchLayout::kAlgorithmicFloat, index, longText, eightCharText,
                                            fourCharText, extra, repeats))
        payload->first = value;
}

void KyProcessorBatchSender::QueueAlgorithmicTexts(KyPrimitiveBatchLink& link, uint32_t index, const tString& longText,
                                                   const tString& eightCharText, const tString& fourCharText,
                                                   uint32_t extra)
{
    KyScopedLock hold(KyGetBatchLock());
    QueueAlgorithmic(link, KyBatchLayout::kAlgorithmicTexts, index, longText, eightCharText, fourCharText, extra,
                     link.value == index);
}

// Points are not collected: the payload has room for one pair, so (1, 2) followed by (3, 4) before
// the next batch leaves (3, 4).
void KyProcessorBatchSender::QueueDrawPoint(KyPrimitiveBatchLink& link, float x, float y, uint32_t extra)
{
    KyScopedLock hold(KyGetBatchLock());
    Payload& payload = Extension(link);
    link.extra = LowByte(extra);
    payload.first = x;
    payload.second = y;
    if (!link.queued)
        Append(link, KyBatchLayout::kDrawPoint);
}

void KyProcessorBatchSender::QueueClearPoint(KyPrimitiveBatchLink& link, uint32_t extra)
{
    KyScopedLock hold(KyGetBatchLock());
    link.extra = LowByte(extra);
    if (!link.queued)
        Append(link, KyBatchLayout::kClearPoint);
}

void KyProcessorBatchSender::Remove(KyPrimitiveBatchLink& link)
{
    KyScopedLock hold(KyGetBatchLock());
    // The flag is not trusted here: the surface side keeps its pending
    // request in the same link and clears the flag when it cancels, so a
    // link may still be listed with the flag clear. A link that goes must
    // leave the list whatever the flag says.
    std::erase(pending_, &link);
    link.queued = false;
}

// The link may still be listed when its payload goes, which is why WriteRecords tests the payload
// for null.
void KyProcessorBatchSender::FreeExtension(KyPrimitiveBatchLink& link)
{
    KyScopedLock hold(KyGetBatchLock());
    link.extension.reset();
}

void KyProcessorBatchSender::Clear()
{
    KyScopedLock hold(KyGetBatchLock());
    // The flags must go down together with the list: a link left marked as queued would never be
    // appended again by a later change.
    for (KyPrimitiveBatchLink* link : pending_)
        link->queued = false;
    pending_.clear();
}

std::size_t KyProcessorBatchSender::PendingCount()
{
    KyScopedLock hold(KyGetBatchLock());
    return pending_.size();
}

// ---- Writing ----

int32_t KyProcessorBatchSender::WriteRecords(CIFFHelper& helper, CIFFHelper::CStream& stream, int32_t limit,
                                             std::size_t& linksWritten)
{
    using namespace KyBatchLayout;
    // Lengths are measured from here rather than from the stream's beginning, so the record limit
    // covers this batch alone.
    const int32_t start = helper.Tell();
    WriteOpen(helper, senderId_, limit);
    int32_t records = 0;
    linksWritten = 0;
    std::size_t at = 0;
    // The limit counts records, not links, and is tested between links, so a double entry can pass
    // it by one. With three double entries and a limit of 3, two links go out as 4 records and the
    // third waits.
    while (at < pending_.size() && records < limit) {
        KyPrimitiveBatchLink& link = *pending_[at];
        if (link.kind > kLastQueuedKind || link.primitiveId > kMaxPrimitiveId) {
            // Not writable: dropped without a message; its next change
            // queues it again.
            link.queued = false;
            // The position is not advanced, as the next link has moved into this place.
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        const int32_t before = helper.Tell();
        const Payload* payload = link.extension.get();
        const auto value = static_cast<int32_t>(link.value);
        int32_t count = 1;
        if (link.kind == kIndexAndTexts) {
            WriteRecord(helper, link.controlId, link.primitiveId, value, link.extra, kIndex, nullptr);
            // The second record takes the index and value that QueueTexts left in the payload, or
            // zeros if the payload has been freed since.
            WriteRecord(helper, link.controlId, link.primitiveId, payload != nullptr ? payload->integer : 0,
                        payload != nullptr ? CutToInteger(payload->first) : 0, kTextsAt, payload);
            count = 2;
        } else {
            WriteRecord(helper, link.controlId, link.primitiveId, value, link.extra, link.kind, payload);
        }
        // A link whose records pass the limit waits for the next batch,
        // unless it is the first: then it goes out alone, so that no record
        // is ever dropped for its length.
        if (helper.Tell() - start > kRecordLimit && records > 0) {
            // Goes back to where this link's records began, so that the closing part directly
            // follows the last link kept.
            stream.Seek(0, before);
            break;
        }
        records += count;
        ++linksWritten;
        ++at;
        if (helper.Tell() - start > kRecordLimit)
            break;
    }
    WriteClose(helper);
    return records;
}

// Runs WriteRecords twice, first into a stream that only counts and then into the buffer sized
// from it. The batch lock is held across both passes, so they see the same links and values and
// the size stays right. Returns the number of records.
int32_t KyProcessorBatchSender::WriteBatch(std::vector<uint8_t>& buffer)
{
    KyScopedLock hold(KyGetBatchLock());
    std::size_t linksWritten = 0;
    counting_ = CIFFHelper::CStreamCalcSize();
    const int32_t records =
        WriteRecords(countingWriter_, counting_, static_cast<int32_t>(pending_.size()), linksWritten);
    const int32_t size = counting_.Tell();
    // With no records the buffer keeps its old content, so the caller must go by the returned 0,
    // as SendProcessorBatch does.
    if (records == 0) {
        for (KyPrimitiveBatchLink* link : pending_)
            link->queued = false;
        pending_.clear();
        return 0;
    }
    // Capacity grows to at least kMinBufferCapacity and is kept between calls, so a caller that
    // reuses its buffer seldom allocates.
    if (buffer.capacity() < static_cast<std::size_t>(size))
        buffer.reserve(std::max<std::size_t>(kMinBufferCapacity, static_cast<std::size_t>(size)));
    buffer.resize(static_cast<std::size_t>(size));
    bytes_ = CIFFHelper::CStreamMem(buffer.data(), size);
    // The count from the first pass is now the limit, which makes this pass stop after the same
    // links. Entries that could not be written were already dropped by the first pass.
    WriteRecords(bytesWriter_, bytes_, records, linksWritten);
    for (std::size_t i = 0; i < linksWritten; ++i) {
        // From here on a new change appends the link again instead of only updating it.
        pending_[i]->queued = false;
        KyHopStamp("batch-write", pending_[i]->controlId, static_cast<int32_t>(pending_[i]->value));
    }
    // Written links are always the front of the list, so the ones that did not fit keep their
    // order and lead the next batch.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(linksWritten));
    return records;
}
