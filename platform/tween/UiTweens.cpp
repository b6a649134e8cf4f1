/*
 * Builds tweens from small value objects that both read and write one element property. Each
 * public function picks a Property type, and Make hands one instance to the current TweenSystem as
 * getter and as setter, then ties the tween to the element's scene object. The element is held by
 * handle, so a tween can outlast it.
 */
#include "platform/tween/UiTweens.h"

#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

namespace engine {

namespace {
// A getter and setter pair for one element property, reached through a weak handle.
template <class Element, class Value, Value (*Read)(const Element&), void (*Write)(Element&, const Value&)>
struct Property {
  Handle<Element> element;
  // A vanished element reads as a default Value, so the getter can still be called after
  // destruction.
  Value operator()() const {
    Element* e = element.Get();
    return e ? Read(*e) : Value();
  }
  void operator()(const Value& value) const {
    if (Element* e = element.Get()) Write(*e, value);
  }
};

// Writing through the setter matters: SetAnchoredPosition also syncs the transform, which a bare
// field write would leave behind.
Vector2 ReadAnchored(const UiRect& r) { return r.AnchoredPosition(); }
void WriteAnchored(UiRect& r, const Vector2& v) { r.SetAnchoredPosition(v); }
template <class Element>
float ReadAlpha(const Element& e) {
  return e.Alpha();
}
template <class Element>
void WriteAlpha(Element& e, const float& a) {
  e.SetAlpha(a);
}
float ReadGroupAlpha(const UiGroup& g) { return g.alpha; }
void WriteGroupAlpha(UiGroup& g, const float& a) { g.alpha = a; }

template <class P, class Element, class Value>
Tween Make(Element& element, const Value& end, float duration) {
  // The one object serves both roles because its two call operators differ in signature: no
  // argument reads, one argument writes.
  P property{Handle<Element>(element)};
  return TweenSystem::Current().To(property, property, end, duration).SetTarget(element.Object().GetHandle());
}
}  // namespace

Tween TweenAnchoredPosition(UiRect& rect, const Vector2& end, float duration) {
  return Make<Property<UiRect, Vector2, ReadAnchored, WriteAnchored>>(rect, end, duration);
}

Tween TweenAlpha(UiImage& image, float end, float duration) {
  return Make<Property<UiImage, float, ReadAlpha<UiImage>, WriteAlpha<UiImage>>>(image, end, duration);
}

Tween TweenAlpha(UiText& label, float end, float duration) {
  return Make<Property<UiText, float, ReadAlpha<UiText>, WriteAlpha<UiText>>>(label, end, duration);
}

Tween TweenAlpha(UiGroup& group, float end, float duration) {
  return Make<Property<UiGroup, float, ReadGroupAlpha, WriteGroupAlpha>>(group, end, duration);
}

}  // namespace engine
