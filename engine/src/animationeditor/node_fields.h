#pragma once
// The values a scene-node kind adds to its base, listed once for both of
// their copies: the node data record (fillNodeData, setNodeData) and the
// saved form (save, load). The kind lists them in a member
//     template <typename Visit> void ownFields(Visit&& visit);
// that calls visit(the node's member, the data record's member pointer) for
// each, in the saved order; a value saved but kept out of the record passes
// `notInNodeData` as its member pointer.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "animationeditor/data_stream.h"
#include "animationeditor/scene_node_data.h"

namespace AE {

inline constexpr std::nullptr_t notInNodeData = nullptr;

// Copies the kind's values into `base` when it is a `Data`.
template <typename Data, typename Node>
void fillOwnNodeData(Node& node, ISceneNodeData& base)
{
    auto* data = dynamic_cast<Data*>(&base);
    if (!data)
        return;
    node.ownFields([&](auto& value, auto member) {
        if constexpr (!std::is_null_pointer_v<decltype(member)>)
            data->*member = value;
    });
}

// Takes the kind's values from `base` when it is a `Data`.
template <typename Data, typename Node>
void setOwnNodeData(Node& node, const ISceneNodeData& base)
{
    const auto* data = dynamic_cast<const Data*>(&base);
    if (!data)
        return;
    node.ownFields([&](auto& value, auto member) {
        if constexpr (!std::is_null_pointer_v<decltype(member)>)
            value = data->*member;
    });
}

// Each value as its bytes, a bool as one byte.
template <typename Node>
void saveOwnFields(Node& node, DataStream& stream)
{
    node.ownFields([&](auto& value, auto) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, bool>)
            writeBool(stream, value);
        else
            writeValue(stream, value);
    });
}

template <typename Node>
void loadOwnFields(Node& node, DataStream& stream)
{
    node.ownFields([&](auto& value, auto) {
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>)
            value = readBool(stream);
        else
            value = readValue<Value>(stream);
    });
}

}  // namespace AE

// Defines fillNodeData, createNodeData, setNodeData and save of `Class`, a
// kind straight below ISceneNode whose record is `Data`: the base's values,
// then the kind's own. Its load stays its own, as each kind acts on the
// values it has read.
#define AE_NODE_DATA_BY_OWN_FIELDS(Class, Data)                        \
    void Class::fillNodeData(ISceneNodeData& base, bool bake)          \
    {                                                                  \
        ISceneNode::fillNodeData(base, bake);                          \
        fillOwnNodeData<Data>(*this, base);                            \
    }                                                                  \
                                                                       \
    std::unique_ptr<ISceneNodeData> Class::createNodeData(bool bake)   \
    {                                                                  \
        return makeNodeData<Data>(*this, bake);                        \
    }                                                                  \
                                                                       \
    void Class::setNodeData(const ISceneNodeData& base)                \
    {                                                                  \
        ISceneNode::setNodeData(base);                                 \
        setOwnNodeData<Data>(*this, base);                             \
    }                                                                  \
                                                                       \
    void Class::save(DataStream& stream, bool bake)                    \
    {                                                                  \
        ISceneNode::save(stream, bake);                                \
        saveOwnFields(*this, stream);                                  \
    }
