// The other side of the save file: the runtime's own BinaryFormatter reading and writing a
// PlayerInfo shaped like the game's. Modes:
//   read FILE     print the record as JSON, in the layout of `pawnroll save show`
//   write FILE    read that JSON on stdin and serialize it to FILE
//   bench [N]     time N serializations and deserializations of one record in memory
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// No namespace: the class record must carry the bare name "PlayerInfo".
[Serializable]
public class PlayerInfo {
    public bool firstLogin;
    public int gold;
    public int cash;
    public int energy;
    public int totalWasteEnergy;
    public int gameTimes;
    public int step;
    public int sceneIndex;
    public int stepToGetExtraBonus;
    public int nextsigninDay;
    public DateTime lastSigninDate;
    public DateTime lastRevertEnergyDate;
    public int[] brickReward;
    public bool[] brickRewardGet;
    public bool soundOn;
    public bool musicOn;
    public bool showExchange;
    public bool hasRateUs;
}

// Files from our game name another library: bind by class name, as the game does.
sealed class ByClassName : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        if (typeName == "PlayerInfo") return typeof(PlayerInfo);
        return Type.GetType(typeName + ", " + assemblyName, true);
    }
}

static class Peer {
    const string DateFormat = "yyyy-MM-dd'T'HH:mm:ss.fffffff";
    static readonly string[] Names = {
        "firstLogin", "gold", "cash", "energy", "totalWasteEnergy", "gameTimes", "step",
        "sceneIndex", "stepToGetExtraBonus", "nextsigninDay", "lastSigninDate",
        "lastRevertEnergyDate", "brickReward", "brickRewardGet", "soundOn", "musicOn",
        "showExchange", "hasRateUs"};

    static BinaryFormatter Formatter() {
        var f = new BinaryFormatter();
        f.Binder = new ByClassName();
        return f;
    }

    static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "read") {
                PlayerInfo p;
                using (var fs = File.OpenRead(args[1])) p = (PlayerInfo)Formatter().Deserialize(fs);
                Console.Out.Write(ToJson(p));
                return 0;
            }
            if (args.Length == 2 && args[0] == "write") {
                PlayerInfo p = FromJson(Console.In.ReadToEnd());
                using (var fs = File.Create(args[1])) Formatter().Serialize(fs, p);
                return 0;
            }
            if ((args.Length == 1 || args.Length == 2) && args[0] == "bench") {
                Bench(args.Length == 2 ? int.Parse(args[1]) : 20000);
                return 0;
            }
            Console.Error.WriteLine("usage: NrbfPeer.exe read FILE | write FILE | bench [N]");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine("NrbfPeer: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }

    // The layout nlohmann's dump(2) gives: two-space indent, one array entry per line.
    static string ToJson(PlayerInfo p) {
        var sb = new StringBuilder("{\n");
        for (int i = 0; i < Names.Length; i++) {
            object v = typeof(PlayerInfo).GetField(Names[i]).GetValue(p);
            sb.Append("  \"").Append(Names[i]).Append("\": ").Append(Value(v, "  "));
            sb.Append(i + 1 < Names.Length ? ",\n" : "\n");
        }
        return sb.Append("}\n").ToString();
    }

    static string Value(object v, string indent) {
        if (v == null) return "null";
        if (v is bool) return (bool)v ? "true" : "false";
        if (v is int) return ((int)v).ToString(CultureInfo.InvariantCulture);
        if (v is DateTime)
            return "\"" + ((DateTime)v).ToString(DateFormat, CultureInfo.InvariantCulture) + "\"";
        var a = (Array)v;
        if (a.Length == 0) return "[]";
        var sb = new StringBuilder("[\n");
        for (int i = 0; i < a.Length; i++) {
            sb.Append(indent).Append("  ").Append(Value(a.GetValue(i), indent + "  "));
            sb.Append(i + 1 < a.Length ? ",\n" : "\n");
        }
        return sb.Append(indent).Append("]").ToString();
    }

    static PlayerInfo FromJson(string text) {
        var json = (Dictionary<string, object>)new JsonReader(text).Document();
        var p = new PlayerInfo();
        foreach (string name in Names) {
            if (!json.ContainsKey(name)) throw new FormatException(name + " is missing");
            FieldInfo f = typeof(PlayerInfo).GetField(name);
            object v = json[name];
            if (f.FieldType == typeof(bool)) f.SetValue(p, (bool)v);
            else if (f.FieldType == typeof(int)) f.SetValue(p, checked((int)(long)v));
            else if (f.FieldType == typeof(DateTime)) f.SetValue(p, ParseDate((string)v));
            else if (f.FieldType == typeof(int[]))
                f.SetValue(p, ((List<object>)v).ConvertAll(x => checked((int)(long)x)).ToArray());
            else f.SetValue(p, ((List<object>)v).ConvertAll(x => (bool)x).ToArray());
        }
        return p;
    }

    static DateTime ParseDate(string s) {
        DateTime d = DateTime.ParseExact(s, DateFormat, CultureInfo.InvariantCulture,
                                         DateTimeStyles.None);
        return DateTime.SpecifyKind(d, DateTimeKind.Local);
    }

    static PlayerInfo BenchRecord() {
        var p = new PlayerInfo();
        p.firstLogin = true;
        p.gold = 123456;
        p.cash = 9876;
        p.energy = 37;
        p.totalWasteEnergy = 4321;
        p.gameTimes = 12;
        p.step = 17;
        p.sceneIndex = 2;
        p.stepToGetExtraBonus = 5;
        p.nextsigninDay = 3;
        p.lastSigninDate = new DateTime(2024, 3, 1, 8, 30, 0, DateTimeKind.Local);
        p.lastRevertEnergyDate = new DateTime(2024, 3, 1, 9, 15, 42, DateTimeKind.Local);
        p.brickReward = new int[28];
        p.brickRewardGet = new bool[28];
        for (int i = 0; i < 28; i++) {
            p.brickReward[i] = i % 4;
            p.brickRewardGet[i] = i % 3 == 0;
        }
        p.soundOn = true;
        p.musicOn = true;
        return p;
    }

    // Same record as the native benchmark; one formatter reused, as a game would.
    static void Bench(int n) {
        PlayerInfo p = BenchRecord();
        BinaryFormatter f = Formatter();
        var ms = new MemoryStream();
        f.Serialize(ms, p);
        byte[] bytes = ms.ToArray();
        for (int i = 0; i < n / 10; i++) {  // warm up the JIT
            ms.SetLength(0);
            f.Serialize(ms, p);
            f.Deserialize(new MemoryStream(bytes));
        }
        var sw = Stopwatch.StartNew();
        for (int i = 0; i < n; i++) {
            ms.SetLength(0);
            f.Serialize(ms, p);
        }
        double encodeNs = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        sw.Restart();
        for (int i = 0; i < n; i++) f.Deserialize(new MemoryStream(bytes));
        double decodeNs = sw.Elapsed.TotalMilliseconds * 1e6 / n;
        Console.WriteLine("BinaryFormatter encode {0:F0} ns/record", encodeNs);
        Console.WriteLine("BinaryFormatter decode {0:F0} ns/record", decodeNs);
        Console.WriteLine("record size {0} bytes", bytes.Length);
    }
}

// Just enough JSON for the records above: objects, arrays, strings, integers, booleans.
sealed class JsonReader {
    readonly string s;
    int i;
    public JsonReader(string text) { s = text; }

    public object Document() {
        object v = Value();
        Space();
        if (i != s.Length) throw Error("trailing text");
        return v;
    }

    Exception Error(string what) { return new FormatException("JSON: " + what + " at " + i); }

    void Space() {
        while (i < s.Length && char.IsWhiteSpace(s[i])) i++;
    }

    void Expect(char c) {
        Space();
        if (i >= s.Length || s[i] != c) throw Error("expected '" + c + "'");
        i++;
    }

    object Value() {
        Space();
        if (i >= s.Length) throw Error("unexpected end");
        char c = s[i];
        if (c == '{') {
            var o = new Dictionary<string, object>();
            i++;
            Space();
            if (i < s.Length && s[i] == '}') { i++; return o; }
            for (;;) {
                Space();
                string key = Text();
                Expect(':');
                o[key] = Value();
                Space();
                if (i < s.Length && s[i] == ',') { i++; continue; }
                Expect('}');
                return o;
            }
        }
        if (c == '[') {
            var a = new List<object>();
            i++;
            Space();
            if (i < s.Length && s[i] == ']') { i++; return a; }
            for (;;) {
                a.Add(Value());
                Space();
                if (i < s.Length && s[i] == ',') { i++; continue; }
                Expect(']');
                return a;
            }
        }
        if (c == '"') return Text();
        if (Word("true")) return true;
        if (Word("false")) return false;
        int start = i;
        if (s[i] == '-') i++;
        while (i < s.Length && char.IsDigit(s[i])) i++;
        if (start == i) throw Error("unexpected character");
        return long.Parse(s.Substring(start, i - start), CultureInfo.InvariantCulture);
    }

    bool Word(string w) {
        if (string.CompareOrdinal(s, i, w, 0, w.Length) != 0) return false;
        i += w.Length;
        return true;
    }

    string Text() {
        if (i >= s.Length || s[i] != '"') throw Error("expected a string");
        int start = ++i;
        while (i < s.Length && s[i] != '"') {
            if (s[i] == '\\') throw Error("escapes are not needed here");
            i++;
        }
        if (i >= s.Length) throw Error("unterminated string");
        return s.Substring(start, i++ - start);
    }
}
