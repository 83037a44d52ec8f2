#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace engine {

namespace detail {
// Moves on with every change of any transform's local placement or parent
// (markChanged) on this thread: what is worked out from placements alone
// (a UI rectangle) may be kept while it stands.
inline thread_local std::uint64_t placementVersion = 0;
}  // namespace detail

enum class Space { Self, World };

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    Transform* Find(std::string_view childName) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    bool IsChildOf(const Transform& ancestor) const;

    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    virtual glm::vec3 localPosition() const { return localPosition_; }
    virtual void setLocalPosition(const glm::vec3& position);
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& rotation);
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& scale);

    glm::vec3 localEulerAngles() const;  // degrees
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& position);
    glm::quat rotation() const;
    void setRotation(const glm::quat& rotation);
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    glm::vec3 right() const;
    glm::vec3 up() const;
    glm::vec3 forward() const;

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    // Turns the forward axis towards a world point, keeping up near world up.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    // Set by every change of the local placement; cleared by whoever reads it.
    bool hasChanged = true;

    // No local rotation and a local scale of one: the local placement is a
    // plain move, so the position alone places what hangs on this transform.
    bool translatesOnly() const { return translatesOnly_; }

protected:
    // Every change of the local placement or the parent comes through here.
    // Defined in GameObject.h: it reads the object.
    inline void markChanged();

private:
    void QueueColliders();
    void RefreshTranslatesOnly();
    bool translatesOnly_ = true;

protected:
    glm::vec3 localPosition_{0};

private:
    friend class World;
    friend class GameObject;
    friend class PhysicsWorld;
    // The position, the flag and the parent share the header's cache line:
    // the world position of a root and the placement of its colliders are
    // read from it for every unit every frame. The rest after it.
    Transform* parent_ = nullptr;
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    std::vector<Transform*> children_;
    // placementVersion as of this transform's last markChanged: what hangs
    // below it stands while no stamp on its way to the root is newer than
    // when it was last measured. A world's transforms change on one thread.
    std::uint64_t changedAt_ = 0;

protected:
    // A rect transform's place also follows its parent's rectangle and the
    // screen, which no stamp records.
    bool followsParentRect_ = false;
};

}  // namespace engine
