#pragma once
// Reading and writing field values as JSON, and the field declarations of records and components.
// Headers declare DescribeFields with engine/Content/FieldList.h; the .cpp that defines it
// includes this header:
//
//   void SaveData::DescribeFields(Engine::FieldList<SaveData>& f) {
//       f.Field("Coins", &SaveData::Coins).Field("Players", &SaveData::Players);
//   }
//
// Supported field types: bool, integers, float, double, std::string, named enums (by name),
// Vector2/3, Quaternion (Euler degrees [x,y,z] or {x,y,z,w}), Color ("#rrggbbaa", [r,g,b,a] or
// {r,g,b,a}), std::vector of any of these, nested records, Handle<T> to objects and components of
// the same content file ({"ref": id}), and std::shared_ptr<AssetType> by resource path.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Content/EnumTraits.h"
#include "engine/Content/FieldList.h"
#include "engine/Content/Json.h"
#include "engine/Content/TypeInfo.h"
#include "engine/Core/Object.h"
#include "engine/Math/Math.h"
#include "engine/Resources/Asset.h"
#include "engine/Resources/Resources.h"
#include "engine/Scene/GameObject.h"

namespace Engine {

template <class T> struct JsonCodec;

template <class T>
concept Record = requires(FieldList<T>& f) { T::DescribeFields(f); };

// The field description of a record type, built once on first use.
template <Record T> const TypeInfo& RecordType();

namespace JsonDetail {
// Shortest text that reads back as the same float, so 0.3f is written as 0.3, not 0.30000001.
inline Json FloatJson(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
    return Json(d);
}
inline bool ReadFloat(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number, got " + std::string(j.type_name()));
        return false;
    }
    out = j.get<float>();
    return true;
}
// True when the JSON integer (or integral float) `j` is within T's range.
template <class T> bool FitsIn(const Json& j) {
    if (j.is_number_unsigned()) return std::in_range<T>(j.get<std::uint64_t>());
    if (j.is_number_integer()) return std::in_range<T>(j.get<std::int64_t>());
    // Powers of two bound the range exactly in a double: [-2^digits, 2^digits) or [0, 2^digits).
    const double d = j.get<double>();
    const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
    return d < limit && d >= (std::is_signed_v<T> ? -limit : 0.0);
}
void ReadObjectRef(const Json& j, LoadContext& ctx, std::function<void(Object*)> assign);
}  // namespace JsonDetail

template <class T>
    requires std::is_arithmetic_v<T>
struct JsonCodec<T> {
    static void Read(T& out, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) out = j.get<bool>();
            else if (j.is_number_integer()) out = j.get<std::int64_t>() != 0;  // Unity-style 0/1 is accepted
            else ctx.Error("expected true or false");
        } else if constexpr (std::is_floating_point_v<T>) {
            if (j.is_number()) out = j.get<T>();
            else ctx.Error("expected a number, got " + std::string(j.type_name()));
        } else {
            // A value the field cannot hold is an error, never a wrapped or undefined conversion.
            bool integral =
                j.is_number_integer() || (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>());
            if (!integral) ctx.Error("expected an integer, got " + std::string(j.type_name()));
            else if (!JsonDetail::FitsIn<T>(j)) ctx.Error("integer " + j.dump() + " is out of range");
            else out = j.is_number_float() ? static_cast<T>(j.get<double>()) : j.get<T>();
        }
    }
    static Json Write(const T& v) {
        if constexpr (std::is_same_v<T, float>) return JsonDetail::FloatJson(v);
        else return Json(v);
    }
};

template <>
struct JsonCodec<std::string> {
    static void Read(std::string& out, const Json& j, LoadContext& ctx) {
        if (j.is_string()) out = j.get<std::string>();
        else if (j.is_null()) out.clear();
        else ctx.Error("expected a string");
    }
    static Json Write(const std::string& v) { return Json(v); }
};

template <NamedEnum E>
struct JsonCodec<E> {
    static void Read(E& out, const Json& j, LoadContext& ctx) {
        if (j.is_string()) {
            if (auto v = EnumParse<E>(j.get<std::string>())) out = *v;
            else ctx.Error("unknown value '" + j.get<std::string>() + "'");
        } else if (j.is_number_integer() && j.get<long long>() >= 0 &&
                   static_cast<size_t>(j.get<long long>()) < std::size(EnumTraits<E>::names)) {
            out = static_cast<E>(j.get<int>());
        } else {
            ctx.Error("expected an enumeration name");
        }
    }
    static Json Write(const E& v) { return Json(std::string(EnumName(v))); }
};

template <>
struct JsonCodec<Vector2> {
    static void Read(Vector2& out, const Json& j, LoadContext& ctx) {
        if (j.is_array() && j.size() == 2) {
            JsonDetail::ReadFloat(j[0], out.x, ctx);
            JsonDetail::ReadFloat(j[1], out.y, ctx);
        } else if (j.is_object()) {
            if (j.contains("x")) JsonDetail::ReadFloat(j["x"], out.x, ctx);
            if (j.contains("y")) JsonDetail::ReadFloat(j["y"], out.y, ctx);
        } else {
            ctx.Error("expected [x, y]");
        }
    }
    static Json Write(const Vector2& v) {
        return Json{{"x", JsonDetail::FloatJson(v.x)}, {"y", JsonDetail::FloatJson(v.y)}};
    }
};

template <>
struct JsonCodec<Vector3> {
    static void Read(Vector3& out, const Json& j, LoadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            for (int i = 0; i < 3; ++i) JsonDetail::ReadFloat(j[static_cast<size_t>(i)], out[i], ctx);
        } else if (j.is_object()) {
            if (j.contains("x")) JsonDetail::ReadFloat(j["x"], out.x, ctx);
            if (j.contains("y")) JsonDetail::ReadFloat(j["y"], out.y, ctx);
            if (j.contains("z")) JsonDetail::ReadFloat(j["z"], out.z, ctx);
        } else {
            ctx.Error("expected [x, y, z]");
        }
    }
    static Json Write(const Vector3& v) {
        return Json{{"x", JsonDetail::FloatJson(v.x)}, {"y", JsonDetail::FloatJson(v.y)},
                    {"z", JsonDetail::FloatJson(v.z)}};
    }
};

template <>
struct JsonCodec<Quaternion> {
    static void Read(Quaternion& out, const Json& j, LoadContext& ctx) {
        Vector3 e;
        if (j.is_array() && j.size() == 3) {
            JsonCodec<Vector3>::Read(e, j, ctx);
            out = Quaternion::Euler(e);
        } else if (j.is_object() && j.contains("x") && j.contains("y") && j.contains("z") && j.contains("w")) {
            JsonDetail::ReadFloat(j["x"], out.x, ctx);
            JsonDetail::ReadFloat(j["y"], out.y, ctx);
            JsonDetail::ReadFloat(j["z"], out.z, ctx);
            JsonDetail::ReadFloat(j["w"], out.w, ctx);
            out = out.Normalized();
        } else {
            ctx.Error("expected Euler degrees [x, y, z] or {x, y, z, w}");
        }
    }
    static Json Write(const Quaternion& q) {
        return Json{{"x", JsonDetail::FloatJson(q.x)}, {"y", JsonDetail::FloatJson(q.y)},
                    {"z", JsonDetail::FloatJson(q.z)}, {"w", JsonDetail::FloatJson(q.w)}};
    }
};

template <>
struct JsonCodec<Color> {
    static void Read(Color& out, const Json& j, LoadContext& ctx) {
        if (j.is_string()) {
            if (!Color::TryParseHtml(j.get<std::string>(), out)) ctx.Error("bad colour '" + j.get<std::string>() + "'");
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            JsonDetail::ReadFloat(j[0], out.r, ctx);
            JsonDetail::ReadFloat(j[1], out.g, ctx);
            JsonDetail::ReadFloat(j[2], out.b, ctx);
            out.a = 1;
            if (j.size() == 4) JsonDetail::ReadFloat(j[3], out.a, ctx);
        } else if (j.is_object()) {
            if (j.contains("r")) JsonDetail::ReadFloat(j["r"], out.r, ctx);
            if (j.contains("g")) JsonDetail::ReadFloat(j["g"], out.g, ctx);
            if (j.contains("b")) JsonDetail::ReadFloat(j["b"], out.b, ctx);
            if (j.contains("a")) JsonDetail::ReadFloat(j["a"], out.a, ctx);
        } else {
            ctx.Error("expected a colour");
        }
    }
    static Json Write(const Color& c) {
        return Json{{"r", JsonDetail::FloatJson(c.r)}, {"g", JsonDetail::FloatJson(c.g)},
                    {"b", JsonDetail::FloatJson(c.b)}, {"a", JsonDetail::FloatJson(c.a)}};
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Read(std::vector<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return;
        }
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return;
        }
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) JsonCodec<T>::Read(out[i], j[i], ctx);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(JsonCodec<T>::Write(e));
        return a;
    }
};

// Reads the fields of `j` into `object` by the type's declaration; absent keys keep their values.
void ReadFields(const TypeInfo& type, void* object, const Json& j, LoadContext& ctx);
// Writes every declared field in declared order.
Json WriteFields(const TypeInfo& type, const void* object);

template <Record T>
struct JsonCodec<T> {
    static void Read(T& out, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object");
            return;
        }
        std::string outer = ctx.field;
        ReadFields(RecordType<T>(), &out, j, ctx);
        ctx.field = outer;
    }
    static Json Write(const T& v) { return WriteFields(RecordType<T>(), &v); }
};

template <class T>
    requires std::is_base_of_v<Object, T>
struct JsonCodec<Handle<T>> {
    static void Read(Handle<T>& out, const Json& j, LoadContext& ctx) {
        out.Reset();
        // A component-typed field given an object id takes that object's first such component.
        JsonDetail::ReadObjectRef(j, ctx, [&out, &ctx](Object* o) {
            T* t = dynamic_cast<T*>(o);
            if constexpr (!std::is_same_v<T, GameObject> && !std::is_base_of_v<T, GameObject>) {
                if (!t) {
                    if (auto* go = dynamic_cast<GameObject*>(o)) t = go->template GetComponent<T>();
                }
            }
            if (!t) ctx.Error("reference is not of the field's type");
            out = Handle<T>(t);
        });
    }
    static Json Write(const Handle<T>&) { return Json(nullptr); }
};

template <class T>
    requires std::is_base_of_v<Asset, T>
struct JsonCodec<std::shared_ptr<T>> {
    static void Read(std::shared_ptr<T>& out, const Json& j, LoadContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            out.reset();
            return;
        }
        if (!j.is_string()) {
            ctx.Error("expected a resource path");
            return;
        }
        out = Resources::Load<T>(j.get<std::string>());
        if (!out) ctx.Error("resource '" + j.get<std::string>() + "' not found");
    }
    static Json Write(const std::shared_ptr<T>& v) { return v ? Json(v->ResourcePath()) : Json(nullptr); }
};

template <Record T>
const TypeInfo& RecordType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.type = typeid(T);
        FieldList<T> f(t);
        T::DescribeFields(f);
        return t;
    }();
    return info;
}

// Record <-> JSON. Absent keys keep their defaults; unknown keys are ignored.
template <Record T> Json ToJson(const T& v) { return WriteFields(RecordType<T>(), &v); }
// Text with keys in declared order; `indent` < 0 gives compact output.
template <Record T> std::string ToJsonText(const T& v, int indent = -1) { return ToJson(v).dump(indent); }
// Reads a record; false (and the first problem in `error`) on malformed text or wrong types.
template <Record T> bool FromJson(const Json& j, T& out, std::string* error = nullptr) {
    LoadContext ctx;
    ctx.file = "json";
    JsonCodec<T>::Read(out, j, ctx);
    if (!ctx.Ok() && error) *error = ctx.errors.front();
    return ctx.Ok();
}
template <Record T> bool FromJsonText(const std::string& text, T& out, std::string* error = nullptr) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    return FromJson(j, out, error);
}

}  // namespace Engine
