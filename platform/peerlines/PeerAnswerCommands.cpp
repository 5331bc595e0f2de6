#include "platform/peerlines/PeerAnswerCommands.h"

#include <climits>
#include <vector>

#include "platform/peerlines/PeerBlocks.h"

namespace RazevPeer {
namespace {

// words: the command, EVENT and the answers.
void SetAnswers(PeerAnswers& target, const PeerWords& words, JsonLine& result)
{
    int64_t event = 0;
    std::vector<int32_t> answers;
    if (words.size() < 2) {
        result.Add("error", "usage: EVENT [ANSWER...]");
        return;
    }
    if (!ParseNumberIn(words[1], INT32_MIN, INT32_MAX, "event", event, result) ||
        !ParseNumbersIn(words, 2, INT32_MIN, INT32_MAX, "answer", answers, result))
        return;
    target.SetAnswers(static_cast<int32_t>(event), std::move(answers));
    result.Add("status", 0);
}

}  // namespace

CallbackAnswers& Answers()
{
    static CallbackAnswers answers;
    return answers;
}

void AnswerReadinessWord(int32_t event, int32_t& word, JsonLine& line)
{
    line.Add("preset", word);
    if (const auto answer = Answers().object.NextAnswer(event))
        word = *answer;
    line.Add("answer", word);
}

void AnswerConfirmIndex(uint16_t& index)
{
    if (const auto answer = Answers().confirm.NextAnswer(0); answer && *answer >= 0 && *answer <= UINT16_MAX)
        index = static_cast<uint16_t>(*answer);
}

void AnswerCommands::Answer(const PeerWords& words, JsonLine& result)
{
    SetAnswers(Answers().node, words, result);
}

void AnswerCommands::ObjectAnswer(const PeerWords& words, JsonLine& result)
{
    SetAnswers(Answers().object, words, result);
}

void AnswerCommands::Provide(const PeerWords& words, JsonLine& result)
{
    int64_t id = 0, size = 0;
    if (words.size() < 3) {
        result.Add("error", "usage: ID SIZE");
        return;
    }
    if (!ParseNumberIn(words[1], 0, INT32_MAX, "id", id, result) ||
        !ParseNumberIn(words[2], 0, kLargestBlock, "size", size, result))
        return;
    Answers().node.SetDataSize(static_cast<int32_t>(id), static_cast<int32_t>(size));
    result.Add("status", 0);
}

void AnswerCommands::ConfirmAnswer(const PeerWords& words, JsonLine& result)
{
    std::vector<int32_t> answers;
    if (!ParseNumbersIn(words, 1, 0, UINT16_MAX, "index", answers, result))
        return;
    Answers().confirm.SetAnswers(0, std::move(answers));
    result.Add("status", 0);
}

}  // namespace RazevPeer
