/*
 * Makes, wakes, switches and destroys a world's objects and components. An object's components get
 * no hooks until it is released; from then on WakeComponent runs Awake and OnEnable and queues the
 * start. Destroy only queues: RunDestroyQueues later runs the last hooks, unlinks the objects and
 * marks them dead, and SweepDead frees them. Objects and behaviours store their index in the
 * world's lists, so a leaving entry is nulled and the rest are renumbered only on compaction.
 */
#include "engine/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/UI.h"

namespace engine {

// ---------------------------------------------------------------- objects

GameObject& World::MakeObject(std::string name, Transform* parent, bool ui) {
    GameObject* object;
    {
        detail::RootObjectScope roots(parent == nullptr);
        object = new GameObject(*this, std::move(name), nextCreationIndex_++);
        object->slot_ = objects_.size();
        objects_.emplace_back(object);
        object->scene_ = activeScene_.get();
        if (ui)
            object->AttachComponent(std::make_unique<RectTransform>());
        else
            object->AttachComponent(std::make_unique<Transform>());
    }
    // Set only after the transform is attached: a null transform_ is how OnComponentAttached knows
    // an object's own transform and skips the tree checks. SetParent below needs it set.
    object->transform_ = static_cast<Transform*>(object->components_.front().get());
    if (parent) object->transform_->SetParent(parent, false);
    return *object;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, false);
}
GameObject& World::CreateUIObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent, true);
}

std::vector<GameObject*> World::Objects() const {
    std::vector<GameObject*> result;
    result.reserve(objects_.size());
    for (const auto& object : objects_)
        if (Live(object)) result.push_back(object.get());
    return result;
}

GameObject* World::FindObject(std::string_view name) const {
    // Of several objects with the name, the first in the list wins; unreleased and inactive ones
    // are passed over.
    for (const auto& object : objects_)
        if (Live(object) && object->released() && object->activeInHierarchy() &&
            object->name() == name)
            return object.get();
    return nullptr;
}

namespace {
bool IsUIObject(const GameObject& object) {
    return detail::CachedCast<const RectTransform>(&object.transform()) ||
           object.GetComponent<Canvas>();
}
}  // namespace

// The object itself or one ancestor is enough, so a plain object below a canvas counts as UI.
bool World::InUITree(const GameObject& object) {
    for (const Transform* at = &object.transform(); at; at = at->parent())
        if (IsUIObject(at->gameObject())) return true;
    return false;
}

// Needs the topmost changed object in front, as RefreshActiveInHierarchy lists it. The version
// rises once for the whole batch, however many objects changed.
void World::ActivityChanged(const std::vector<GameObject*>& changed) {
    if (changed.empty()) return;
    // Those under the first changed with it; what is above it is walked once.
    bool inUI = InUITree(*changed.front());
    for (std::size_t i = 1; i < changed.size() && !inUI; ++i) inUI = IsUIObject(*changed[i]);
    if (inUI) ++hierarchyVersion_;
}

void World::OnComponentAttached(GameObject& object, Component& component) {
    // Objects and components draw from the same counter: an object numbered 5 gets a transform
    // numbered 6.
    component.creationIndex_ = nextCreationIndex_++;
    // An object's own transform comes first, before it has a tree.
    if (object.transform_) {
        bool canvas = detail::CachedCast<Canvas>(&component) != nullptr;
        if (canvas || InUITree(object)) ++hierarchyVersion_;
        if (canvas) ++detail::placementVersion;  // a canvas makes its rectangle the screen's
    }
    if (auto* behaviour = detail::CachedCast<Behaviour>(&component)) {
        // The index lets ForgetBehaviour find the entry without a search.
        behaviour->updateSlot_ = behaviours_.size();
        behaviours_.push_back(behaviour);
    }
    // A component added to a live object joins the lifecycle at once.
    if (object.released_ && object.activeInHierarchy_) WakeComponent(component);
}

// Brings a component up to date and may be called again at any time: Awake runs once, OnEnable
// only if it is not in force already. A disabled component still gets its Awake.
void World::WakeComponent(Component& component) {
    if (!component.alive()) return;
    if (!component.awoken_) {
        // Set before the hook, so a hook that leads back here does not run Awake a second time.
        component.awoken_ = true;
        Guard([&] { component.Awake(); });
        // Awake may have switched its object off or destroyed it. If it was only switched off,
        // OnEnable follows when ApplyActivation comes back here.
        if (!component.gameObject().activeInHierarchy_ || !component.alive()) return;
    }
    if (component.enabled_ && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        Guard([&] { component.OnEnable(); });
    }
    if (!component.started_) {
        pendingStarts_.emplace_back(&component);
        startsQueued_ = true;
    }
}

void World::EnableComponent(Component& component) {
    WakeComponent(component);
}

// OnDisable answers an earlier OnEnable, once. Callers can therefore pass each component of an
// object without asking whether it was enabled.
void World::DisableComponent(Component& component) {
    if (component.enabledCalled_) {
        component.enabledCalled_ = false;
        Guard([&] { component.OnDisable(); });
    }
}

// The order of this walk does not matter, since ReleaseObjects sorts what it gets.
void World::Release(GameObject& root) {
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        tree.push_back(&at->gameObject());
        for (Transform* child : at->children()) stack.push_back(child);
    }
    ReleaseObjects(std::move(tree));
}

// Objects wake in creation order, not tree order: number 3 comes before number 8 even if 8 is its
// parent. Those already released are dropped first and not woken again.
void World::ReleaseObjects(std::vector<GameObject*> objects) {
    std::erase_if(objects, [](GameObject* object) { return object->released_; });
    std::sort(objects.begin(), objects.end(), [](const GameObject* a, const GameObject* b) {
        return a->creationIndex_ < b->creationIndex_;
    });
    // The whole tree is released first, so hooks see a complete tree.
    for (GameObject* object : objects) object->released_ = true;
    // Refs rather than pointers, since a hook may destroy an object further down the list.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const auto& ref : refs) {
        GameObject* object = ref.get();
        // An inactive object is released all the same; its components wake when ApplyActivation
        // finds it switched on.
        if (!object || !object->activeInHierarchy_) continue;
        // Hooks may add components; walk by index.
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            WakeComponent(*object->components_[i]);
            if (!object->alive() || !object->activeInHierarchy_) break;
        }
    }
}

// Lists the objects whose state really changed, parents before children, and runs no hooks. With
// the parent switched on, a child whose own flag is off stays inactive, so neither it nor anything
// below it is listed.
void World::RefreshActiveInHierarchy(GameObject& object, bool parentActive,
                                     std::vector<GameObject*>& changed) {
    bool active = parentActive && object.activeSelf_;
    if (active != object.activeInHierarchy_) {
        object.activeInHierarchy_ = active;
        changed.push_back(&object);
    }
    for (Transform* child : object.transform().children())
        RefreshActiveInHierarchy(child->gameObject(), active, changed);
}

// Reads each object's flag again instead of trusting the list: if an earlier hook switched the
// object back, the newer state is applied. Unreleased objects are left for ReleaseObjects.
void World::ApplyActivation(const std::vector<GameObject*>& changed) {
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (const auto& ref : refs) {
        GameObject* object = ref.get();
        if (!object || !object->released_) continue;
        if (object->activeInHierarchy_) {
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                if (!object->activeInHierarchy_) break;
                WakeComponent(*object->components_[i]);
            }
        } else {
            for (std::size_t i = 0; i < object->components_.size(); ++i) {
                Component& component = *object->components_[i];
                DisableComponent(component);
                // Routines are stopped here and not in DisableComponent: a behaviour that is
                // merely disabled keeps its routines, one whose object goes inactive loses them.
                if (auto* behaviour = detail::CachedCast<Behaviour>(&component))
                    StopRoutinesOf(*behaviour);
            }
        }
    }
}

// ---------------------------------------------------------------- destroy

void World::Destroy(GameObject& object) {
    // The pending flag keeps a second request out of the queue. Until the queue is run the object
    // stays alive and in its tree.
    if (!object.alive() || object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (!component.alive() || component.destroyPending_) return;
    // The object's transform_ is a plain pointer to this component, and tree walks follow it
    // without a null check.
    if (&component == &component.gameObject().transform())
        throw std::logic_error(
            "Destroy: a transform cannot be removed from its object; destroy the object");
    component.destroyPending_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

// Works in passes over the whole tree: each OnDisable comes before the first OnDestroy, and
// nothing is marked dead until the hooks are done, so a hook can still reach the other objects.
void World::DestroyNow(GameObject& root) {
    if (!root.alive()) return;
    // Asked while the root still has its parent; after the unlinking below, a canvas above it
    // could not be found.
    const bool inUI = InUITree(root);
    if (inUI) ++hierarchyVersion_;
    std::vector<GameObject*> tree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* at = stack.back();
        stack.pop_back();
        tree.push_back(&at->gameObject());
        const auto& children = at->children();
        // Pushed in reverse because the stack hands back the last first: for children A and B, B
        // is pushed, then A, and A's subtree is visited before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* object : tree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            DisableComponent(component);
            if (auto* behaviour = detail::CachedCast<Behaviour>(&component))
                StopRoutinesOf(*behaviour);
        }
    }
    for (GameObject* object : tree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            // A component that was never woken, such as one on an object that was never active,
            // gets no OnDestroy.
            if (component.awoken_) Guard([&] { component.OnDestroy(); });
        }
    }
    if (Transform* parent = root.transform().parent()) {
        // Only the root is unlinked; the links inside the tree go with it.
        std::erase(parent->children_, &root.transform());
        parent->markChanged();
        root.transform().parent_ = nullptr;
    }
    for (GameObject* object : tree) {
        for (auto& component : object->components_) {
            if (auto* behaviour = detail::CachedCast<Behaviour>(component.get()))
                ForgetBehaviour(*behaviour);
            component->markDead();
        }
        object->markDead();
        // The object keeps its memory and its list entry until SweepDead takes the slot from here.
        deadSlots_.push_back(object->slot_);
    }
    // Again: the hooks above may have looked at the tree before it left.
    if (inUI) ++hierarchyVersion_;
    sweepNeeded_ = true;
}

void World::DestroyComponentNow(Component& component) {
    if (!component.alive()) return;
    // These answers are taken now because the component no longer exists by the time the versions
    // are raised at the end.
    const bool canvas = detail::CachedCast<Canvas>(&component) != nullptr;
    const bool inUI = canvas || InUITree(component.gameObject());
    if (inUI) ++hierarchyVersion_;
    DisableComponent(component);
    auto* behaviour = detail::CachedCast<Behaviour>(&component);
    if (behaviour) StopRoutinesOf(*behaviour);
    if (component.awoken_) Guard([&] { component.OnDestroy(); });
    if (behaviour) ForgetBehaviour(*behaviour);
    component.markDead();
    auto& list = component.gameObject().components_;
    // The list owns the component, so this frees it at once, unlike an object, which waits for
    // SweepDead.
    std::erase_if(list, [&](const auto& owned) { return owned.get() == &component; });
    if (inUI) ++hierarchyVersion_;
    if (canvas) ++detail::placementVersion;
    sweepNeeded_ = true;
}

void World::ForgetBehaviour(Behaviour& behaviour) {
    // A behaviour that left the update list early has no slot any more.
    std::size_t slot = behaviour.updateSlot_;
    if (slot < behaviours_.size() && behaviours_[slot] == &behaviour) {
        // Nulled, not erased, so the slots of the behaviours behind it stay right.
        behaviours_[slot] = nullptr;
        ++vacantSlots_;
    }
}

void World::SweepDead(bool force) {
    if (!sweepNeeded_) return;
    sweepNeeded_ = false;
    std::erase_if(pendingStarts_, [](const Ref<Component>& ref) { return ref == nullptr; });
    // The dead go at once, so the next objects made reuse their warm memory.
    for (std::size_t slot : deadSlots_) objects_[slot].reset();
    vacantObjects_ += deadSlots_.size();
    deadSlots_.clear();
    // Compacting renumbers every entry after the first gap, so it waits until
    // an eighth of the list is vacant: a battle that loses a few shots every
    // frame renumbers its thousands of objects once in many frames. Every
    // walk of these lists skips the vacant entries meanwhile.
    if (force || vacantObjects_ * 8 >= objects_.size()) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
        vacantObjects_ = 0;
    }
    if (force || vacantSlots_ * 8 >= behaviours_.size()) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->updateSlot_ = i;
        vacantSlots_ = 0;
    }
    // Gaps left in place keep the flag up, so a later forced sweep closes them even if nothing has
    // died since.
    sweepNeeded_ = vacantObjects_ > 0 || vacantSlots_ > 0;
}

void World::RunDestroyQueues() {
    // Destroy hooks may ask for more destruction; run until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Moved out first, so a hook that queues more fills the emptied member and not the list
        // being walked; the next round takes those.
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (const auto& ref : components)
            if (Component* component = ref.get()) DestroyComponentNow(*component);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // With a parent and its child both queued, destroying the parent kills the child too, and
        // the child's ref then gives null.
        for (const auto& ref : objects)
            if (GameObject* object = ref.get()) DestroyNow(*object);
    }
}

}  // namespace engine
