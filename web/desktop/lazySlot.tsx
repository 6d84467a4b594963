// Panels and dialogs that the first screen does not show are loaded when first mounted, so their
// code (and the PDF engine behind some of them) is neither fetched nor run before the first paint.
import { lazy, Suspense, type ComponentType, type JSX } from "react";

/** A component that loads its module on first mount and draws nothing until it is there. */
export function lazySlot<P extends object>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  const Loaded = lazy(async () => ({ default: await load() }));
  function LazySlot(props: P): JSX.Element {
    const Component = Loaded as unknown as ComponentType<P>;
    return (
      <Suspense fallback={null}>
        <Component {...props} />
      </Suspense>
    );
  }
  return LazySlot;
}
