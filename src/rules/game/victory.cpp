/*
 * Counts for each team the players still holding a starbase and ends the game once at most one
 * team has any, naming the winner as a player or a team by its membership.
 */
#include "rules/game/victory.h"

#include "rules/core/state.h"

bool CheckVictory(std::int16_t& winner, std::string& winText, std::int16_t& winColour) {
    // Team numbers index this array directly, so Team must lie in 0..MaxPlayers.
    int baseCount[MaxPlayers + 1] = {};
    if (Game.Settings.GameType == 1) {
        for (int p = 1; p <= Game.PlayersInGame; ++p) {
            const PlayerRecord& player = Game.Players[p];
            // Only whether a team has a starbase left matters: the first will do.
            for (const ShipRecord& ship : player.Ships) {
                if (ship.InUse && ship.IsStarBase) {
                    ++baseCount[player.Team];
                    break;
                }
            }
        }
    }

    int teamsLeft = 0;
    int candidate = 0;
    for (int t = 1; t <= MaxPlayers; ++t) {
        if (baseCount[t] > 0) {
            ++teamsLeft;
            candidate = t;
        }
    }
    if (teamsLeft > 1) {
        return false;
    }

    // Members without a starbase count as well: if players 1 and 2 form team 1 and only player 2
    // still has a base, members is 2 and the text is "Team #1 wins!".
    int members = 0;
    int lastMember = 0;
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        if (Game.Players[p].Team == candidate) {
            ++members;
            lastMember = p;
        }
    }

    if (candidate > 0) {
        if (members == 1) {
            winner = static_cast<std::int16_t>(lastMember);
            winText = "Player #" + std::to_string(lastMember) + " wins!";
            winColour = static_cast<std::int16_t>(PlayerColour(lastMember));
        } else {
            winner = static_cast<std::int16_t>(candidate);
            winText = "Team #" + std::to_string(candidate) + " wins!";
            winColour = TeamColour;
        }
    } else {
        winner = 0;
    }
    return true;
}
