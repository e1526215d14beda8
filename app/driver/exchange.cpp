/*
 * Builds the report of the exchange screen from its panel's fields.
 */
#include "app/driver/exchange.h"

#include <string>

#include "app/driver/read_util.h"
#include "panels/panel_exchange.h"

using namespace driver_read;

Json ExchangePanelState() {
    const Panel_Exchange* p = PanelOf<Panel_Exchange>(PanelType::Exchange);
    if (!p) return nullptr;
    Json j;
    j["shown"] = Shown(p);
    j["isGold"] = p->isGold;
    // Widgets may be unset: a missing toggle or tip reads as false and a missing text as empty, so
    // the fields keep their types.
    j["tog_cash"] = p->tog_cash && p->tog_cash->isOn();
    j["tog_gold"] = p->tog_gold && p->tog_gold->isOn();
    j["num"] = p->num ? p->num->text : "";
    j["notice"] = p->notice ? p->notice->text : "";
    j["icon"] = SpriteOf(p->img_icon);
    j["tip"] = p->go_tip && p->go_tip->activeSelf();
    Json cards = Json::array();
    for (const eng::Image* card : p->allRedeemImg)
        cards.push_back(SpriteOf(card));
    j["cards"] = cards;
    return j;
}
