// The modal of an operation that holds the interface (a restore): no close button, Escape or
// backdrop ends it; it goes when the operation ends.
import { Modal } from "./Modal";
import { useShellStore } from "./shellState";
import { useT } from "./translate";

const stay = () => {};

export function InterfaceHold() {
  const t = useT();
  const holdKey = useShellStore((state) => state.holdKey);
  if (!holdKey) return null;
  return (
    <Modal title={t(holdKey)} onClose={stay} dismissible={false} className="interface-hold">
      <div className="interface-hold-body" role="status">
        <span className="spinner" aria-hidden="true" />
      </div>
    </Modal>
  );
}
