/*
 * Holds an object's position, rotation and scale relative to its parent and derives the world
 * values by walking up the parent chain at each call. World setters turn their value into the
 * parent's space and store it through the local setters, which call markChanged. Changes of child
 * order or parent also raise the world's hierarchyVersion_ when a UI tree is involved, which makes
 * cached canvas draw lists rebuild.
 */
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/World.h"

namespace engine {
namespace {

// Euler angles in degrees, applied z first, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Brings an angle into the range from 0 up to 360: fmod keeps the sign, so -90 becomes 270. A tiny
// negative angle would end up at 360 or just below, and is snapped to 0.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.f);
    if (wrapped < 0) wrapped += 360.f;
    if (wrapped >= 359.9999f) wrapped = 0;
    return wrapped;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(q);  // m[column][row]
    // Rounding can push the sine just past 1, where asin gives NaN.
    float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y = std::atan2(m[2][0], m[2][2]);
    float z = std::atan2(m[0][1], m[1][1]);
    // With x at 90 degrees, y and z turn about the same line and both atan2 pairs above go to
    // zero. Angles of x 90, y 30, z 10 read back as 90, 20, 0, which is the same rotation.
    if (std::abs(sx) > 0.99999f) {
        // Gimbal lock: fold z into y.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

}  // namespace

void Transform::setLocalPosition(const glm::vec3& position) {
    localPosition_ = position;
    markChanged();
}
void Transform::RefreshTranslatesOnly() {
    // Position plays no part in this flag, so only the rotation and scale setters refresh it.
    translatesOnly_ = localRotation_ == glm::quat(1, 0, 0, 0) && localScale_ == glm::vec3(1);
}
void Transform::setLocalRotation(const glm::quat& rotation) {
    localRotation_ = rotation;
    RefreshTranslatesOnly();
    markChanged();
}
void Transform::setLocalScale(const glm::vec3& scale) {
    localScale_ = scale;
    RefreshTranslatesOnly();
    markChanged();
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(EulerToQuat(degrees));
}
glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::setEulerAngles(const glm::vec3& degrees) {
    setRotation(EulerToQuat(degrees));
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition());
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition();
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition(), 1));
}

void Transform::setPosition(const glm::vec3& position) {
    if (!parent_) {
        setLocalPosition(position);
        return;
    }
    setLocalPosition(
        glm::vec3(glm::inverse(parent_->localToWorldMatrix()) * glm::vec4(position, 1)));
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& rotation) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1));
}

glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // Self turns delta by the world rotation but leaves scale out, so a step of 1 covers one world
    // unit even under a scaled parent.
    glm::vec3 step = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + step);
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
    glm::quat turn = EulerToQuat(eulerDegrees);
    // A turn multiplied on the right goes about the object's own axes, one on the left about the
    // world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Transform::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 direction = worldPoint - position();
    // A target less than about 1e-6 units away gives no usable direction, so the rotation stays as
    // it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    direction = glm::normalize(direction);
    glm::vec3 up = worldUp;
    // Looking along the up vector leaves the sideways axis undefined. With up (0, 1, 0) and a
    // target straight below, the dot product is -1 and z takes over as up.
    if (std::abs(glm::dot(direction, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    setRotation(glm::quatLookAtLH(direction, up));
}

// Looks among direct children, one path part per level. The first child with the name wins and
// there is no going back: with two children named A, "A/B" searches only the first. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : at->children_)
            if (child->gameObject().name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Removed before clamping, so index counts the other siblings: in A, B, C, moving A to 1 gives
    // B, A, C, and moving it to 9 puts it last.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_->markChanged();
    if (World::InUITree(gameObject())) ++gameObject().world().hierarchyVersion_;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at the transform itself, which thus counts as its own child; SetParent relies on this
    // to refuse an object as its own parent.
    for (const Transform* at = this; at; at = at->parent_)
        if (at == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this))
        throw std::logic_error("SetParent: '" + gameObject().name() +
                               "' cannot become a child of its own descendant");
    // Read before the links change: afterwards these would be worked out from the new parent.
    glm::vec3 worldPosition = position();
    glm::quat worldRotation = rotation();
    glm::vec3 worldScale = lossyScale();
    // Out of a UI tree or into one.
    if (World::InUITree(gameObject()) || (newParent && World::InUITree(newParent->gameObject())))
        ++gameObject().world().hierarchyVersion_;
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_->markChanged();
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->markChanged();
    }
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1);
        setLocalScale(worldScale / glm::max(parentScale, glm::vec3(1e-12f)));
    }
    // Needed when the world position isn't kept, as no setter has then marked this transform.
    markChanged();

    // The object takes its new parent's scene and activity.
    GameObject& object = gameObject();
    World& world = object.world();
    Scene* scene = parent_ ? parent_->gameObject().scene_ : object.scene_;
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        at->gameObject().scene_ = scene;
        for (Transform* child : at->children_) stack.push_back(child);
    }
    // A root has no parent to switch it off, so it is refreshed as if under an active one.
    bool parentActive = !parent_ || parent_->gameObject().activeInHierarchy();
    std::vector<GameObject*> changed;
    world.RefreshActiveInHierarchy(object, parentActive, changed);
    world.ActivityChanged(changed);
    world.ApplyActivation(changed);
}

}  // namespace engine
