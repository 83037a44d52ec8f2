# The stores the moments' screenshots start from: tests/screens/take.sh
# seeds one data folder per entry and plays tests/screens/<name>.script on it.
import json

compact = dict(separators=(",", ":"))
passed = json.dumps([{"ID": i, "IsPassed": True} for i in range(8)], **compact)
structures = {"IsStructureUnlockedFence": "true", "IsStructureUnlockedTurrets": "true"}

STORES = {
    # Two points short of the Greek age, with coins for the press that fills it.
    "evolution": {"TutorialPassed": passed, "coinsSave": "5000", "hardCurrencySave": "50",
                  "Level": "5", "Total_Level": "5", "evolutionPoints": "8"},
    # The Cave's wall (the boss level), the chest affordable, a strong army.
    "boss": {"TutorialPassed": passed, "coinsSave": "40", "hardCurrencySave": "300",
             "artifactMenuUnlocked": "true", "Level": "5", "Total_Level": "5",
             "Unit1hp_level": "7", "Unit1attack_level": "7", "Unit2unitIsUnlocked": "true",
             "Unit2hp_level": "7", "Unit2attack_level": "7",
             "levelStars": "[3,2,3,1,2]", **structures},
    # The same battlefield in three epochs, structures standing.
    "renaissance": {"TutorialPassed": passed, "currentEpochIndex": "3", "coinsSave": "200", "Level": "20",
                    "Total_Level": "20", **structures},
    "future": {"TutorialPassed": passed, "currentEpochIndex": "7", "Level": "44",
               "Total_Level": "44", **structures},
}
