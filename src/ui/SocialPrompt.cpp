/*
 * Queues questions and shows the front one as a panel over a half-transparent backdrop. A press
 * springs its button, then the question leaves the queue, the panel leaves the display, the answer
 * is passed on and the next question comes up. The panel pointer doubles as the sign that a
 * question is open.
 */
#include "ui/SocialPrompt.h"

#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/TextField.h"
#include "ui/ButtonSpring.h"
#include "ui/UiContext.h"

namespace kolvaro {

SocialPrompt::SocialPrompt(UiContext& root) : root_(root) {}

SocialPrompt::~SocialPrompt() {
    // Both nodes hang on the root's top node, which would go on showing them after this object has
    // gone.
    if (panel_) panel_->removeFromParent();
    if (backdrop_) backdrop_->removeFromParent();
}

void SocialPrompt::ask(const std::string& question, const std::string& yes, const std::string& no,
                       std::function<void(bool)> answer) {
    queue_.push_back({question, yes, no, std::move(answer)});
    // While a panel is up the question only joins the queue; answered() brings it up in its turn.
    if (!panel_) showNext();
}

void SocialPrompt::showNext() {
    if (queue_.empty()) return;
    const Question& q = queue_.front();
    Log::write("SOCIAL PROMPT: " + q.text);
    backdrop_ = root_.platform.art->create("FaderMC");
    backdrop_->x = root_.screen.levelX;
    backdrop_->y = root_.screen.levelY;
    backdrop_->alpha = 0.5;
    panel_ = root_.platform.art->create("SocialPromptMC");
    panel_->name = "socialPrompt";
    panel_->x = root_.screen.levelX;
    panel_->y = root_.screen.levelY;
    if (auto text = panel_->textField("questionTxt")) text->setText(q.text);
    attach("yesButton", true);
    attach("noButton", false);
    root_.top.addChild(backdrop_);
    root_.top.addChild(panel_);
}

void SocialPrompt::attach(const char* name, bool yes) {
    auto button = panel_->clip(name);
    if (!button) return;
    if (auto label = button->textField("btnTxt")) label->setText(yes ? queue_.front().yes : queue_.front().no);
    std::weak_ptr<int> alive = alive_;
    std::weak_ptr<DisplayObject> weakButton = button;
    Tweener* tweens = &root_.platform.tweens;
    button->addListener(PointerType::Press, [this, alive, tweens, weakButton, yes](PointerEvent&) {
        springButton(*tweens, weakButton.lock(), [this, alive, yes] {
            // The spring can end after the prompt is destroyed, so the token is tested before this
            // is used.
            if (alive.lock()) answered(yes);
        });
    });
}

void SocialPrompt::answered(bool yes) {
    if (queue_.empty() || !panel_) return;
    // Moved out of the queue so that its texts and callback outlive pop_front and can still be
    // used below.
    Question q = std::move(queue_.front());
    queue_.pop_front();
    Log::write(std::string("SOCIAL PROMPT ANSWER: ") + (yes ? q.yes : q.no));
    // The panel's own handler may be running: it leaves the display now and is kept until the next answer.
    panel_->removeFromParent();
    backdrop_->removeFromParent();
    // The move also empties panel_, which makes open() false.
    answeredPanel_ = std::move(panel_);
    backdrop_.reset();
    if (q.answer) q.answer(yes);
    showNext();
}

}  // namespace kolvaro
