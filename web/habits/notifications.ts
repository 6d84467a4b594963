// Desktop notifications of the reading habits and the update notices. None is raised yet: every
// call answers false (not shown), which callers treat like a denied permission.
export async function showSystemNotification(_title: string, _body: string, _tag?: string): Promise<boolean> {
  return false;
}
